// The list display, the scroll buttons with their auto-repeat, picking a row, and the two
// closing keys Ok and Esc.
#include "selection/selection.h"

#include "common/error_reporting.h"
#include "widgets/kit/vws_index.h"
#include "selection/picture_button.h"

namespace {

// The values are in blue-green-red order, so 0xC00000 is blue 192 with no green or red.
constexpr int32_t kChosenBack = 0xC00000;  // dark blue
constexpr int32_t kChosenText = 0xFFFFFF;  // white
constexpr int32_t kOtherBack = 0xC0C0C0;   // light grey
constexpr int32_t kOtherText = 0;          // black

}  // namespace

// Fills the visible rows from the list: row r shows entry Versatz + r, so with Versatz 20 row 3
// shows entry 23. Other methods change Versatz or Gewaehlt first and then call this to bring rows
// and buttons into line.
void Selection::Anzeigen() {
    Procedure p{"Anzeigen"};
    for (int16_t r = 1; r <= kPageRows; ++r) {
        int16_t pos = 0;
        if (!p([&] { pos = addInteger(Versatz, r); })) continue;
        VWSIndex* row = nullptr;
        p([&] { row = Auswahl(r); });
        // The pointer stays null when the lookup fails; that row is skipped and the others are
        // still drawn.
        if (!row) continue;
        if (pos > Anzahl) {
            p([&] { row->setVisible(false); });
            continue;
        }
        p([&] { row->setText(Liste(pos).NameKurz); });
        const bool chosen = pos == Gewaehlt;
        // The back colour before the text colour.
        p([&] { row->setBackColor(chosen ? kChosenBack : kOtherBack); });
        p([&] { row->setForeColor(chosen ? kChosenText : kOtherText); });
        p([&] { row->setVisible(true); });
    }
    // Down moves towards the start and Up towards the end. With 25 brands and ten rows, Up is
    // enabled up to offset 14 and disabled at 15, where entries 16 to 25 show.
    p([&] { Down->setEnabled(Versatz >= 1); });
    p([&] { Up->setEnabled(addInteger(Versatz, kPageRows) < Anzahl); });
    p([&] { Loeschen->setEnabled(Gewaehlt > 0); });
    p([&] { Uebernehmen->setEnabled(Gewaehlt > 0); });
    p([&] { NeuAufnehmen->setEnabled(Anzahl <= kListCapacity - 1); });
}

void Selection::stepTowardsStart() {
    if (Versatz > 0) Versatz = subtractInteger(Versatz, 1);
    Anzeigen();
}

void Selection::stepTowardsEnd() {
    // Moves on only while an entry lies below the page, the same test that enables Up in Anzeigen.
    if (addInteger(Versatz, kPageRows) < Anzahl) {
        Versatz = addInteger(Versatz, 1);
    } else {
        // A held Up keeps ticking at the end: the page stays on the last ten brands.
        Versatz = lastPageOffset(Anzahl);
    }
    Anzeigen();
}

void Selection::Down_Click() {
    Procedure p{"Down_Click"};
    p([&] { stepTowardsStart(); });
}

void Selection::Up_Click() {
    Procedure p{"Up_Click"};
    p([&] { stepTowardsEnd(); });
}

// Starts the repeat only. The single step of a short press comes from Down_Click, which the button
// raises after MouseUp has stopped the timer.
void Selection::Down_MouseDown() {
    Procedure p{"Down_MouseDown"};
    // Set before the timer starts, because each tick reads the direction from here.
    Richtung = 1;
    p([&] { TimerUpDown.setEnabled(true); });
}

void Selection::Up_MouseDown() {
    Procedure p{"Up_MouseDown"};
    Richtung = 2;
    p([&] { TimerUpDown.setEnabled(true); });
}

void Selection::Down_MouseUp() {
    Procedure p{"Down_MouseUp"};
    p([&] { TimerUpDown.setEnabled(false); });
}

void Selection::Up_MouseUp() {
    Procedure p{"Up_MouseUp"};
    p([&] { TimerUpDown.setEnabled(false); });
}

void Selection::TimerUpDown_Timer() {
    Procedure p{"TimerUpDown_Timer"};
    p([&] {
        if (Richtung == 1) stepTowardsStart();
        else stepTowardsEnd();
    });
}

void Selection::Auswahl_Click(int16_t Index) {
    Procedure p{"Auswahl_Click"};
    // Index counts rows of the page from 1, while Gewaehlt counts in the whole list, so the choice
    // stays on its brand when the page scrolls.
    p([&] { Gewaehlt = addInteger(Index, Versatz); });
    p([&] { NeuerSatz = Liste(Gewaehlt); });
    p([&] { events.AllesSchwarz(); });
    p([&] {
        const BrandRecord& b = Liste(Gewaehlt);
        events.Anzeigen(b.NameLang, b.NameKurz, b.FirmenName, b.Code);
    });
    p([&] { Anzeigen(); });
}

// Closes with one of three results: after editing, the list is saved and StartWerte goes out; with
// nothing chosen, StartWerte goes out; otherwise the chosen brand does.
void Selection::Ok_Click() {
    Procedure p{"Ok_Click"};
    if (Bearbeiten) {
        p([&] { ListeSpeichern(); });
        p([&] { events.Anzeigen(StartWerte.NameLang, StartWerte.NameKurz, StartWerte.FirmenName, StartWerte.Code); });
        p([&] { events.Fertig(StartWerte.NameLang, StartWerte.NameKurz, StartWerte.FirmenName, StartWerte.Code); });
    } else if (Gewaehlt < 1) {
        p([&] { events.Fertig(StartWerte.NameLang, StartWerte.NameKurz, StartWerte.FirmenName, StartWerte.Code); });
    } else {
        p([&] {
            const BrandRecord& b = Liste(Gewaehlt);
            events.Fertig(b.NameLang, b.NameKurz, b.FirmenName, b.Code);
        });
    }
}

void Selection::Esc_Click() {
    Procedure p{"Esc_Click"};
    // Auswahl_Click has already sent each picked brand out through this event, so the starting
    // values are sent again before the no-change event.
    p([&] { events.Anzeigen(StartWerte.NameLang, StartWerte.NameKurz, StartWerte.FirmenName, StartWerte.Code); });
    p([&] { events.KeineAenderung(); });
}
