// The events of the page's input widgets: the rows hand their touches to the dispatcher; the
// input mask and the definition editor report their results; the input line is fed by the
// on-screen keyboard, the physical keyboard (through the focus key PseudoTaste) and the
// cursor keys; and while the line is open every stray click or loss of focus sends the focus
// back to PseudoTaste, so that the physical keyboard keeps feeding it.
//
// Every child's event is connected here, at creation.
#include "presets/tessaro.h"

#include "common/error_reporting.h"
#include "outside/host/message_box.h"
#include "widgets/kit/vws_index.h"
#include "widgets/kit/vws_key.h"
#include "widgets/kit/vws_var_in.h"
#include "widgets/panel/eingabe_zeile.h"
#include "widgets/panel/eingabemaske.h"
#include "widgets/panel/fusszeile.h"
#include "widgets/panel/ini_eingabe.h"
#include "widgets/panel/schalter.h"
#include "widgets/panel/tastatur.h"
#include "presets/page_layout.h"
#include "selection/selection.h"

#include <QMouseEvent>

using namespace page_layout;

void Tessaro::connectInput() {
    for (int i = 1; i <= 4; ++i) Sollwert(i)->Click.connect([this, i] { Sollwert_Click(static_cast<int16_t>(i)); });
    Schalter(5)->SchalterGedrückt.connect([this](int16_t index) { Schalter_SchalterGedrückt(index); });
    Schalter(5)->TouchRefused.connect([this](int16_t index) {
        Procedure p{"Schalter_SchalterGedrückt"};
        p([&] { refuseLevel(index); });
    });
    SollwertZahl(7)->MouseDown.connect(
        [this](int16_t button, int16_t shift, float x, float y) { Sollwert_MouseDown(7, button, shift, x, y); });
    Fußzeile->TasteClick.connect([this](int16_t key) { Fußzeile_TasteClick(key); });
    Fußzeile->LockedKeyTouched.connect([this](int16_t key) {
        Procedure p{"Fußzeile_TasteClick"};
        p([&] { refuseKey(key); });
    });
    // The overlays' events are connected where each is created (overlays.cpp).
    PseudoTaste->KeyDown.connect([this](int16_t code, int16_t shift) { PseudoTaste_KeyDown(code, shift); });
    PseudoTaste->KeyPress.connect([this](int16_t code) { PseudoTaste_KeyPress(code); });
    PseudoTaste->LostFocus.connect([this] { PseudoTaste_LostFocus(); });
    PseudoTaste->CharacterRefused.connect([this](const QString& character) {
        Procedure p{"PseudoTaste_KeyPress"};
        if (ZeileneingabeAktiv) p([&] { refuseCharacter(character); });
    });
    for (int i = 0; i <= 1; ++i) Cursor(i)->Click.connect([this, i] { Cursor_Click(static_cast<int16_t>(i)); });
    Selection->events.Fertig.connect([this](QString lang, QString kurz, QString firma, QString code) {
        Selection_Fertig(lang, kurz, firma, code);
    });
    Selection->events.Anzeigen.connect([this](QString lang, QString kurz, QString firma, QString code) {
        Selection_Anzeigen(lang, kurz, firma, code);
    });
    Selection->events.AllesSchwarz.connect([this] { Selection_AllesSchwarz(); });
    Selection->events.KeineAenderung.connect([this] { Selection_KeineAenderung(); });
}

// --- Row events -------------------------------------------------------------------------------

void Tessaro::Sollwert_Click(int16_t Index) {
    Procedure p{"Sollwert_Click"};
    p([&] { Eingabe(Index); });
}

void Tessaro::Schalter_SchalterGedrückt(int16_t Index) {
    Procedure p{"Schalter_SchalterGedrückt"};
    p([&] { Eingabe(Index); });
}

void Tessaro::Sollwert_MouseDown(int16_t Index, int16_t, int16_t, float, float) {
    Procedure p{"Sollwert_MouseDown"};
    p([&] { Eingabe(Index); });
}

// --- The input mask (timer row) ---------------------------------------------------------------

void Tessaro::Eingabemaske_EingabeAenderung() {
    Procedure p{"Eingabemaske_EingabeAenderung"};
    WerteGeändert = true;
    timerEdited_ = true;
    armOkEsc(p);
}

void Tessaro::Eingabemaske_Eingabefertig() {
    Procedure p{"Eingabemaske_Eingabefertig"};
    p([&] { Eingabemaske->setOffen(false); });
    p([&] { Eingabemaske->setVisible(false); });
    p([&] { EingabeDarstellen(true); });  // a green value stays green
    if (WerteGeändert) p([&] { Eingabemaske_EingabeAenderung(); });  // OK and ESC stay armed
    else p([&] { FußzeileFreigabe(true); });
}

// --- The definition editor (limits editing) ---------------------------------------------------

void Tessaro::IniEingabe_EingabeFertig() {
    Procedure p{"IniEingabe_EingabeFertig"};
    bool stored = true;
    p([&] {
        PresetDef& d = Definitionen(AktivesFeld);
        d.Min = IniEingabe->Minimum();
        d.Max = IniEingabe->Maximum();
        d.Pass = IniEingabe->Stufe();
        // A row whose definition is not in the database has nowhere to store it: say so
        // rather than lose the operator's limits without a word.
        stored = !d.Bookmark.isEmpty();
    });
    p([&] { IniEingabe->setOffen(false); });
    p([&] { IniEingabe->setVisible(false); });
    if (AktivesFeld == 1) {
        for (int j = 1; j <= 4; ++j) p([&] { Sollwert(j)->setBackColor(kLightGrey); });
    } else if (AktivesFeld == 7) {
        // The value field's own back colour is white: light grey made it look disabled for
        // the rest of the session.
        p([&] { SollwertZahl(7)->setBackColor(kWhite); });
    }
    if (stored) {
        p([&] { IniSchreiben(); });
        // The timer field refuses values by its limits: it takes the new ones at once.
        if (AktivesFeld == 7) {
            p([&] { SollwertZahl(7)->setLowerLimit(Str(Variant(Definitionen(7).Min))); });
            p([&] { SollwertZahl(7)->setMember(21, Variant(Str(Variant(Definitionen(7).Max)))); });
        }
    } else {
        const QString text = QStringLiteral("The definition of this row is not in the definitions database '") +
                             libraryFile(OCXName, "mdb") +
                             QStringLiteral("': its limits and access level were not stored.");
        p([&] { throw Failure(3021, text, QStringLiteral("IniSchreiben")); });
        p([&] { MsgBox(text); });
    }
    p([&] { EingabeDarstellen(false); });  // the rows follow the new required levels
    p([&] { FußzeileFreigabe(true); });
}

void Tessaro::IniEingabe_LostFocus() {
    Procedure p{"IniEingabe_LostFocus"};
    if (iniEingabeOffen()) p([&] { IniEingabe->setFocus(); });
}

// --- The input line (brand text editing) ------------------------------------------------------

void Tessaro::EingabeZeile_Ende(QString& text) {
    Procedure p{"EingabeZeile_Ende"};
    const int16_t k = AktivesFeld;
    // Green marks a typed value not yet taken into the list: a line ended with its start
    // text (ESC, or Enter without an edit) leaves the row's colour as it was.
    bool changed = true;
    p([&] { changed = Sollwert(k)->Text() != text; });
    p([&] { Sollwert(k)->setText(text); });
    p([&] { Sollwert(k)->setBackColor(kLightGrey); });
    if (changed) p([&] { Sollwert(k)->setForeColor(kGreen); });
    p([&] { EingabeZeile->setVisible(false); });
    p([&] { Tastatur->setVisible(false); });
    ZeileneingabeAktiv = false;
    p([&] { Selection->setVisible(true); });
    // The four rows become the list's proposal; typed texts feed the list, not the machine.
    p([&] {
        Selection->NeueWerte(Sollwert(2)->Text(), Sollwert(1)->Text(), Sollwert(3)->Text(), Sollwert(4)->Text(),
                             true);
    });
}

void Tessaro::EingabeZeile_Click() {
    Procedure p{"EingabeZeile_Click"};
    p([&] { focusBack(); });
}

int16_t Tessaro::lineCodeOfKey(int16_t keyCode) {
    switch (keyCode) {
    case 35: return 2014;  // End
    case 36: return 2011;  // Home
    case 46: return 2013;  // Delete
    default: return 0;
    }
}

int16_t Tessaro::lineCodeOfCharacter(int16_t characterCode) {
    switch (characterCode) {
    case 8: return 1008;    // backspace
    case 13: return 1013;   // Enter
    case 27: return 1027;   // Escape
    case 38: return 254;    // the ampersand has a code of its own
    default: return characterCode >= 1 && characterCode <= 253 ? characterCode : 0;
    }
}

// The codes reach the line only while it is open: an Enter typed on a closed line would end
// it once more, with stale text, into a brand row.
void Tessaro::Tastatur_Eingabe(int16_t KeyCode) {
    Procedure p{"Tastatur_Eingabe"};
    if (ZeileneingabeAktiv) p([&] { EingabeZeile->setTastenCode(KeyCode); });
    p([&] { focusBack(); });
}

void Tessaro::PseudoTaste_KeyDown(int16_t KeyCode, int16_t) {
    Procedure p{"PseudoTaste_KeyDown"};
    const int16_t code = lineCodeOfKey(KeyCode);
    if (code != 0 && ZeileneingabeAktiv) p([&] { EingabeZeile->setTastenCode(code); });
    p([&] { focusBack(); });
}

void Tessaro::PseudoTaste_KeyPress(int16_t KeyAscii) {
    Procedure p{"PseudoTaste_KeyPress"};
    const int16_t code = lineCodeOfCharacter(KeyAscii);
    if (code != 0 && ZeileneingabeAktiv) p([&] { EingabeZeile->setTastenCode(code); });
    p([&] { focusBack(); });
}

void Tessaro::PseudoTaste_LostFocus() {
    Procedure p{"PseudoTaste_LostFocus"};
    p([&] { focusBack(); });
}

void Tessaro::Cursor_Click(int16_t Index) {
    Procedure p{"Cursor_Click"};
    p([&] { focusBack(); });
    if (ZeileneingabeAktiv) p([&] { EingabeZeile->setTastenCode(Index == 0 ? 2020 : 2022); });
}

void Tessaro::UserControl_Click() {
    Procedure p{"UserControl_Click"};
    p([&] { focusBack(); });
}
