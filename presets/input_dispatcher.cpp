// The input dispatcher: a touch on a row of the page becomes an input. From the row and the
// page's mode it opens the brand list, the input line, the input mask or the definition
// editor, or toggles the switch. It writes nothing to the machine: the value lands in the
// row's field and is written when the operator confirms with footer key 10.
//
// Access fails closed: before anything opens, the operator's level is read afresh, so that a
// logout takes effect at the next touch, and a row whose definition needs more opens nothing.
#include "presets/tessaro.h"

#include "common/error_reporting.h"
#include "outside/components.h"
#include "outside/host/message_box.h"
#include "widgets/kit/vws_index.h"
#include "widgets/kit/vws_key.h"
#include "widgets/kit/vws_var_in.h"
#include "widgets/panel/eingabe_zeile.h"
#include "widgets/panel/eingabemaske.h"
#include "widgets/panel/fusszeile.h"
#include "widgets/panel/header.h"
#include "widgets/panel/ini_eingabe.h"
#include "widgets/panel/schalter.h"
#include "widgets/panel/tastatur.h"
#include "outside/processdata/variable_access.h"
#include "outside/processdata/variable_names.h"
#include "presets/page_layout.h"
#include "selection/selection.h"

#include <cmath>

using namespace page_layout;

namespace {

inline constexpr int16_t kOkEscNumber = 10000;

// The operator's level as the server reports it: a whole number 0 to 5, anything else 0.
// (A rounding conversion would make 5.5 a 6 and unlock every row.)
int16_t levelOf(const Variant& value) {
    double d = 0;
    try {
        d = value.toDouble();
    } catch (const Failure&) {
        return 0;
    }
    if (!std::isfinite(d) || std::floor(d) != d || d < 0 || d > kHighestLevel) return 0;
    return static_cast<int16_t>(d);
}

}  // namespace

bool Tessaro::PasswortStufeLesen(const Procedure& p, bool failedIsZero) {
    // A failed read counts as 0, never as the level read before.
    int16_t level = 0;
    const auto read = [&] { level = levelOf(sharedVariableAccess().ReadVariable(ProcessVariable::passwort())); };
    if (!failedIsZero) {
        bool done = false;
        silently([&] {
            read();
            done = true;
        });
        if (!done) return false;
    } else {
        p(read);
    }
    PasswortStufe = level;
    if (PasswortStufe >= kHighestLevel || !EngineModus) return true;
    // Limits editing is for the highest level only: it ends with the level.
    EngineModus = false;
    p([&] { Fußzeile->setTastenHintergrund(4, kLightGrey); });
    TastenFarbe(4) = kLightGrey;
    p([&] { Fußzeile->setTastenFreigabe(4, false); });
    return true;
}

bool Tessaro::inputWidgetOpen() const {
    return iniEingabeOffen() || Selection->Start() || eingabemaskeOffen();
}

void Tessaro::armOkEsc(const Procedure& p) {
    p([&] { Fußzeile->setTastenBild(10, QStringLiteral("Standard\\OK.wmf")); });
    p([&] { Fußzeile->setTastenBild(11, QStringLiteral("Standard\\ESC.wmf")); });
    p([&] { Fußzeile->setTastenNummer(10, kOkEscNumber); });
    p([&] { Fußzeile->setTastenNummer(11, kOkEscNumber); });
    OkEscAktiv = true;
    p([&] { Fußzeile->setTastenFreigabe(10, true); });
    p([&] { Fußzeile->setTastenFreigabe(11, true); });
}

void Tessaro::focusBack() {
    if (ZeileneingabeAktiv) PseudoTaste->setFocus();
}

void Tessaro::Eingabe(int16_t row) {
    Procedure p{"Eingabe"};

    // Step 0: input allowed at all on this panel.
    if (!EingabeErlaubt) {
        p([&] { MsgBox(VWLanguage.GetText(QStringLiteral("Standard.15000"))); });
        return;
    }

    // The level as it is now; a row that needs more opens nothing, and the page shows the
    // rows for the level it has (a row enabled at the last Show may be locked now).
    PasswortStufeLesen(p);
    const int definition = row <= 4 ? 1 : row;
    bool admitted = false;
    p([&] { admitted = PasswortStufe >= requiredLevel(Definitionen(definition)); });
    if (!admitted) {
        p([&] { EingabeDarstellen(true); });
        p([&] { refuseLevel(row); });
        return;
    }

    bool open = true;  // a failing open test counts as open: nothing opens
    p([&] { open = inputWidgetOpen(); });

    if (EngineModus) {
        if (open) {
            p([&] { refuseOpenInput(); });
            return;
        }
        limitsEditing(p, row);
        return;
    }

    if (open) {
        // Brand text editing: the list runs for maintenance and the input line is closed.
        if (row < 1 || row > 4 || !MarkeBearbeiten || ZeileneingabeAktiv) {
            p([&] { refuseOpenInput(); });
            return;
        }
        AktivesFeld = row;
        p([&] { Sollwert(row)->setBackColor(kBrightGreen); });
        ZeileneingabeAktiv = true;
        p([&] { EingabeZeile->setVorgabe(Sollwert(row)->Text()); });
        p([&] { EingabeZeile->setMaxLaenge(row == 1 || row == 3 ? 15 : 30); });
        p([&] { Selection->setVisible(false); });  // still started, only hidden
        p([&] { placeInputLine(row); });
        p([&] { EingabeZeile->setVisible(true); });
        p([&] { Tastatur->setVisible(true); });
        p([&] { PseudoTaste->setFocus(); });
        return;
    }

    // Normal mode.
    AktivesFeld = row;
    p([&] { FußzeileFreigabe(false); });
    if (row >= 1 && row <= 4) {
        // Choose a brand: the list opens with the page's brand as its start values.
        p([&] { SollwertZahl(7)->setEnabled(false); });
        AktivesFeld = 1;
        p([&] {
            Selection->Start_S(OCXName, Sollwert(2)->Text(), Sollwert(1)->Text(), Sollwert(3)->Text(),
                               Sollwert(4)->Text(), true);
        });
        p([&] { Selection->setVisible(true); });
    } else if (row == 5) {
        // Toggle the switch; no widget opens, key 10 writes it and key 11 drops it.
        p([&] { Schalter(5)->setZustand(!Schalter(5)->Zustand()); });
        ZeileGeändert(5) = true;
        WerteGeändert = true;
        AktivesFeld = 5;
        armOkEsc(p);
        p([&] { EingabeDarstellen(true); });
    } else if (row == 7) {
        ZeileGeändert(7) = true;
        p([&] { SollwertZahl(7)->setEnabled(false); });
        p([&] { Eingabemaske->setZiel(SollwertZahl(7)); });
        p([&] { Eingabemaske->setOffen(true); });
        p([&] { Eingabemaske->setVisible(true); });
        p([&] { Eingabemaske->setFocus(); });
        p([&] { FußzeileFreigabe(false); });
    }
}

void Tessaro::limitsEditing(const Procedure& p, int16_t row) {
    p([&] { IniEingabe->setZahlenwert(false); });
    if (row >= 1 && row <= 4) {
        p([&] { SollwertZahl(7)->setEnabled(false); });
        p([&] { IniEingabe->setZiel(Pseudo); });
        for (int j = 1; j <= 4; ++j) p([&] { Sollwert(j)->setBackColor(kBrightGreen); });
        p([&] { IniEingabe->setZahlenwert(false); });
        AktivesFeld = 1;
    } else if (row == 5) {
        p([&] { IniEingabe->setZiel(Schalter(5)); });
        p([&] { IniEingabe->setZahlenwert(false); });
        AktivesFeld = 5;
    } else if (row == 7) {
        p([&] { SollwertZahl(7)->setEnabled(false); });
        p([&] { IniEingabe->setZahlenwert(true); });
        p([&] { IniEingabe->setZiel(SollwertZahl(7)); });
        AktivesFeld = 7;
    } else {
        return;
    }
    p([&] {
        const PresetDef& d = Definitionen(AktivesFeld);
        IniEingabe->setAbsMinimum(d.abs_min);
        IniEingabe->setAbsMaximum(d.abs_max);
        IniEingabe->setMinimum(d.Min);
        IniEingabe->setMaximum(d.Max);
        IniEingabe->setStufe(d.Pass);
    });
    p([&] { IniEingabe->setParameter1(QStringLiteral("param_i1")); });
    p([&] { IniEingabe->setParameter2(QStringLiteral("param_i2")); });
    p([&] { IniEingabe->setOffen(true); });
    p([&] { IniEingabe->setVisible(true); });
    p([&] { IniEingabe->setFocus(); });
    p([&] { FußzeileFreigabe(false); });
}
