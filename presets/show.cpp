// Showing the page: footer keys of the current machine, the labels' text keys, the
// definitions, the values, the frame, the data link and the cyclic timer.
#include "presets/tessaro.h"
#include "presets/line_currency.h"

#include "common/error_reporting.h"
#include "widgets/kit/vws_index.h"
#include "widgets/kit/vws_key.h"
#include "widgets/kit/vws_var_in.h"
#include "widgets/panel/fusszeile.h"
#include "outside/processdata/data_link.h"
#include "outside/processdata/variable_access.h"
#include "outside/processdata/variable_names.h"
#include "outside/components.h"
#include "presets/page_layout.h"
#include "settings/ini_image.h"

using namespace page_layout;

namespace {

QString number(int n) { return QString::number(n); }

}  // namespace

void Tessaro::UserControl_Show() {
    Procedure p{"UserControl_Show"};
    const LayoutValues& v = layoutValues();
    const QString key = QLatin1Char('@') + OCXName + QLatin1Char('.');

    // The operator's level as it is now: a login or logout since creation takes effect here,
    // and limits editing ends below the highest level.
    PasswortStufeLesen(p);

    // The footer keys of this machine, from the control's own INI file.
    p([&] { OpenIni(libraryFile(OCXName, "ini"), true, false); });
    for (int i = 1; i <= 10; ++i) {
        p([&] {
            FußTasten(i).Aktiv = InputIniBoolean(QStringLiteral("Machine") + number(AktuelleMaschine),
                                                 QLatin1Char('F') + number(i), false);
        });
        if (FußTasten(i).Aktiv) {
            p([&] { FußTasten(i).Bild = InputIniString(QStringLiteral("Footer"), QLatin1Char('F') + number(i), true); });
        } else {
            FußTasten(i).Bild = standardPicture(QStringLiteral("empty"));
        }
        p([&] {
            const int16_t n = addInteger(addInteger(1000, multiplyInteger(100, AktuelleMaschine)), static_cast<int16_t>(i));
            Fußzeile->setTastenNummer(i, n);
        });
    }
    // Key 3 has one picture per access level: its stem here, the level added with the keys.
    p([&] { keyThreeStem_ = InputIniString(QStringLiteral("Footer"), QStringLiteral("F3"), true); });
    keyFourPicture_ = FußTasten(4).Bild;
    keySixPicture_ = FußTasten(6).Bild;
    p([&] { CloseIni(); });

    // Text keys of the heading and the rows; no row has a change pending any more.
    p([&] { Überschrift->setTextKey(key + QLatin1Char('0')); });
    for (int i = 1; i <= 7; ++i) {
        if (i <= 4) {
            ZeileGeändert(i) = false;
            p([&] { Beschriftung(i)->setTextKey(key + number(i + 10)); });
        } else if (i == 5) {
            ZeileGeändert(5) = false;
            p([&] { Beschriftung(5)->setTextKey(key + (ManualDowntimeTimerActiv ? QStringLiteral("16") : QStringLiteral("15"))); });
        } else if (i == 6) {
            p([&] { Beschriftung(6)->setTextKey(key + QStringLiteral("15")); });
        } else {
            ZeileGeändert(7) = false;
        }
    }
    if (ManualDowntimeTimerActiv) {
        p([&] { Beschriftung(6)->setVisible(true); });
        p([&] { Beschriftung(7)->setVisible(true); });
        p([&] { SollwertZahl(7)->setVisible(true); });
    }

    // On a form in Designer the page shows its texts and frame, and reads nothing further.
    const bool designMode = componentFactories().designMode;
    if (!designMode) {
        IniLesen();
        WerteLesen(false);
    }

    // The frame between heading and footer, drawn persistently (once, also when shown again).
    autoRedraw_ = true;
    p([&] {
        surface_.clear();
        Rahmen(Variant(int16_t{0}), Variant(v.FaktorY * 2235), Variant(v.FaktorX * kDesignWidth),
               Variant(static_cast<double>(v.FaktorY) * 13695).toInteger());
    });
    autoRedraw_ = false;

    // Every key 1 to 10 with its picture for the level, enabled exactly when allowed.
    showFooterKeys(p, true);
    p([&] { Fußzeile->setTastenBild(11, standardPicture(QStringLiteral("F_Exit"))); });
    p([&] { Fußzeile->setTastenFreigabe(11, true); });

    if (designMode) return;
    // The data link: the previous one (an earlier Show) goes first. Its own failures are shown
    // to the operator; the page then works on without live brand data.
    releaseDataLink(p);
    const auto linkFailed = [this](const Failure&) {
        dataLinkMessage();
    };
    p.handled([&] { createDataLink(); }, linkFailed);
    p.handled(
        [&] {
            if (!StaticVantic) throw Failure::objectNotSet();
            StaticVantic->Connect(DataLinkItems::brandData(), 0, 5000);
        },
        linkFailed);

    p([&] { TimerZyklus.setEnabled(true); });
    p([&] { showLineCurrency(*this); });
    if (ZeileneingabeAktiv) p([&] { PseudoTaste->setFocus(); });
}
