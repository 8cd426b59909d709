// The footer keys that the presets page acts on: 4 switches limits editing on and off (the
// highest level only), 6 opens the brand list for maintenance, 10 confirms a pending change
// (the write) and 11 drops it. The other keys, and 10 and 11 while not armed, do nothing here.
#include "presets/tessaro.h"

#include "common/error_reporting.h"
#include "outside/host/message_box.h"
#include "widgets/kit/vws_index.h"
#include "widgets/panel/eingabemaske.h"
#include "widgets/panel/fusszeile.h"
#include "widgets/panel/ini_eingabe.h"
#include "presets/page_layout.h"
#include "selection/selection.h"

using namespace page_layout;

void Tessaro::Fußzeile_TasteClick(int16_t key) {
    Procedure p{"Fußzeile_TasteClick"};
    switch (key) {
    case 4: {
        if (iniEingabeOffen() || OkEscAktiv || eingabemaskeOffen()) {
            p([&] { refuseOpenInput(); });
            return;
        }
        // The level as it is now: a logout since Show ends limits editing instead.
        PasswortStufeLesen(p);
        if (PasswortStufe != kHighestLevel) {
            p([&] { refuseKey(4); });
            return;
        }
        EngineModus = !EngineModus;
        const int32_t colour = EngineModus ? kBrightGreen : kLightGrey;
        p([&] { Fußzeile->setTastenHintergrund(4, colour); });
        TastenFarbe(4) = colour;  // survives the footer's lock and release
        p([&] { Fußzeile->setTastenFreigabe(6, !EngineModus); });  // no brand editing meanwhile
        return;
    }
    case 6: {
        // Brand maintenance is an input like any other: allowed on this panel, and at the
        // level that the brand rows' definition asks for.
        if (!EingabeErlaubt) {
            p([&] { MsgBox(VWLanguage.GetText(QStringLiteral("Standard.15000"))); });
            return;
        }
        // Its list takes no touch of a row while limits editing is on.
        if (EngineModus) {
            p([&] { refuseKey(6); });
            return;
        }
        PasswortStufeLesen(p);
        bool admitted = false;
        p([&] { admitted = PasswortStufe >= requiredLevel(Definitionen(1)); });
        if (!admitted) {
            p([&] { EingabeDarstellen(true); });
            p([&] { refuseLevel(1); });
            return;
        }
        MarkeBearbeiten = true;
        p([&] { FußzeileFreigabe(false); });
        AktivesFeld = 1;
        p([&] {
            Selection->NeueWerte(Sollwert(2)->Text(), Sollwert(1)->Text(), Sollwert(3)->Text(), Sollwert(4)->Text(),
                                 true);
        });
        p([&] {
            Selection->Start_E(OCXName, Sollwert(2)->Text(), Sollwert(1)->Text(), Sollwert(3)->Text(),
                               Sollwert(4)->Text(), true);
        });
        p([&] { Selection->setVisible(true); });
        return;
    }
    case 10:
        if (!OkEscAktiv) return;
        OkEscAktiv = false;
        if (WerteGeändert) p([&] { WerteSchreiben(); });
        return;
    case 11:
        if (!OkEscAktiv) return;
        OkEscAktiv = false;
        if (!WerteGeändert) return;
        p([&] { WerteLesen(false); });
        for (int i = 1; i <= 7; ++i) ZeileGeändert(i) = false;
        // The brand rows from the data link again: a chosen, unwritten brand is dropped.
        p([&] { StaticVantic_OnNewData(); });
        return;
    default:
        return;
    }
}
