// What the operator sees besides the values: which rows may be changed (EingabeDarstellen),
// the footer locked or released around an input (FußzeileFreigabe), the page's raised frame
// (Rahmen).
#include "presets/tessaro.h"

#include "common/error_reporting.h"
#include "widgets/kit/vws_index.h"
#include "widgets/kit/vws_var_in.h"
#include "widgets/panel/fusszeile.h"
#include "widgets/panel/schalter.h"
#include "presets/page_layout.h"

using namespace page_layout;

int16_t requiredLevel(const PresetDef& definition) {
    // A definition that never came from the database, or whose level could not be loaded,
    // admits nobody below the highest level.
    const bool passLoaded = !(definition.loadState.notConverted & (1u << static_cast<int>(PresetColumn::Pass)));
    return definition.Bookmark.isEmpty() || !passLoaded ? kHighestLevel : definition.Pass;
}

void Tessaro::EingabeDarstellen(bool MitGruen) {
    Procedure p{"EingabeDarstellen"};
    const auto textColour = [&](int32_t current) { return current != kGreen || !MitGruen ? kBlack : kGreen; };

    // Rows 1 to 4, the brand, need the level of row 1 and time entry on this panel.
    bool brand = false;
    if (p([&] { brand = PasswortStufe >= requiredLevel(Definitionen(1)) && Uhrzeiteingabe; })) {
        for (int j = 1; j <= 4; ++j) {
            if (brand) {
                p([&] { Sollwert(j)->setEnabled(true); });
                p([&] { Beschriftung(j)->setForeColor(kBlack); });
                p([&] { Sollwert(j)->setForeColor(textColour(Sollwert(j)->ForeColor())); });
            } else {
                p([&] { Sollwert(j)->setEnabled(false); });
                p([&] { Sollwert(j)->setForeColor(kGrey); });
                p([&] { Beschriftung(j)->setForeColor(kGrey); });
            }
        }
    }

    // Row 5, the switch.
    bool row5 = false;
    if (p([&] { row5 = PasswortStufe >= requiredLevel(Definitionen(5)); })) {
        p([&] { Schalter(5)->setBedienbar(row5); });
        p([&] { Beschriftung(5)->setForeColor(row5 ? kBlack : kGrey); });
    }

    // Row 7, the timer.
    bool row7 = false;
    if (p([&] { row7 = PasswortStufe >= requiredLevel(Definitionen(7)); })) {
        if (row7) {
            p([&] { SollwertZahl(7)->setEnabled(true); });
            p([&] { Beschriftung(7)->setForeColor(kBlack); });
            p([&] { SollwertZahl(7)->setForeColor(textColour(SollwertZahl(7)->ForeColor())); });
        } else {
            p([&] { SollwertZahl(7)->setEnabled(false); });
            p([&] { SollwertZahl(7)->setForeColor(kGrey); });
            p([&] { Beschriftung(7)->setForeColor(kGrey); });
        }
    }

    // A changed switch or timer shows it is pending, like the green brand rows.
    showPendingMarks(p);
}

void Tessaro::FußzeileFreigabe(bool Freigabe) {
    Procedure p{"FußzeileFreigabe"};
    if (!Freigabe) {
        // Lock: remember each key's colour, then grey it out.
        for (int i = 1; i <= 11; ++i) {
            p([&] { TastenFarbe(i) = Fußzeile->TastenHintergrundLesen(static_cast<int16_t>(i)); });
            p([&] { Fußzeile->setTastenFreigabe(i, false); });
            p([&] { Fußzeile->setTastenHintergrund(i, kLightGrey); });
        }
        return;
    }
    // Release: only allowed keys are enabled, none is disabled; every key gets its colour back.
    for (int i = 1; i <= 10; ++i) {
        bool enable = false;
        p([&] {
            switch (i) {
            case 4: enable = PasswortStufe == kHighestLevel; break;
            // Key 6 stays locked while limits editing is on: its list would take no touch.
            case 6: enable = !EngineModus && (FußTasten(6).Aktiv || PasswortStufe == kHighestLevel); break;
            default: enable = FußTasten(i).Aktiv; break;
            }
        });
        if (enable) p([&] { Fußzeile->setTastenFreigabe(i, true); });
        p([&] { Fußzeile->setTastenHintergrund(i, TastenFarbe(i)); });
    }
    p([&] { Fußzeile->setTastenFreigabe(11, true); });
}

void Tessaro::Rahmen(const Variant& x1, const Variant& y1, const Variant& x2, int16_t y2) {
    Procedure p{"Rahmen"};
    const QColor white = colorFromBgr(kWhite);
    const QColor grey = colorFromBgr(kGrey);
    // Sums with x1, y1 and x2 are numeric additions on the values, taken in single precision;
    // y2 - 15 is 16-bit. Each drawing is one statement: a failing sum skips only its drawing.
    const auto sum = [](const Variant& a, double b) { return static_cast<float>(a.toDouble() + b); };
    p([&] { surface_.filledBox(x1.toSingle(), y1.toSingle(), x2.toSingle(), sum(y1, 15), white); });
    p([&] { surface_.filledBox(x1.toSingle(), subtractInteger(y2, 15), x2.toSingle(), y2, grey); });
    p([&] { surface_.line(x1.toSingle(), y1.toSingle(), x1.toSingle(), y2, white); });
    p([&] { surface_.line(sum(x1, 15), y1.toSingle(), sum(x1, 15), subtractInteger(y2, 15), white); });
    p([&] { surface_.line(sum(x2, -15), sum(y1, 15), sum(x2, -15), y2, grey); });
    p([&] { surface_.line(sum(x2, -30), sum(y1, 30), sum(x2, -30), y2, grey); });
    update();
}
