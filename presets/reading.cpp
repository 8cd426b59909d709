// Reading rows 5 and 7 from the machine: the switch for manual downtime reasons from its
// process variable, the manual downtime timer from "Parameter\Program.ini", handed on to the
// machines that need it. The full refresh also drops every change that was not written.
#include "presets/tessaro.h"

#include "common/error_reporting.h"
#include "widgets/common/scaling.h"
#include "outside/components.h"
#include "widgets/kit/vws_var_in.h"
#include "widgets/panel/fusszeile.h"
#include "widgets/panel/schalter.h"
#include "outside/processdata/variable_access.h"
#include "outside/processdata/variable_names.h"
#include "presets/page_layout.h"
#include "presets/timer_handover.h"
#include "settings/ini_profile.h"

using namespace page_layout;

void Tessaro::normalKeysTenAndEleven(const std::function<void(const std::function<void()>&)>& step) {
    step([&] { Fußzeile->setTastenHintergrund(10, kLightGrey); });
    step([&] { Fußzeile->setTastenFreigabe(10, false); });
    step([&] { TastenFarbe(10) = kLightGrey; });
    step([&] { Fußzeile->setTastenBild(10, FußTasten(10).Bild); });
    step([&] { Fußzeile->setTastenBild(11, standardPicture(QStringLiteral("F_Exit"))); });
    // The key numbers in 16-bit arithmetic: a machine number too large is reported and the key
    // keeps its number.
    step([&] { Fußzeile->setTastenNummer(10, addInteger(multiplyInteger(100, AktuelleMaschine), 1010)); });
    step([&] { Fußzeile->setTastenNummer(11, addInteger(multiplyInteger(100, AktuelleMaschine), 1011)); });
}

void Tessaro::WerteLesen(bool NurLesen) {
    Procedure p{QStringLiteral("WerteLesen")};

    if (!NurLesen) {
        // Every change that was not written is dropped; keys 10 and 11 get their normal meaning.
        WerteGeändert = false;
        normalKeysTenAndEleven([&](const std::function<void()>& statement) { p(statement); });
    }

    for (uint8_t i = 1; i <= 7; ++i) {
        if (!NurLesen) ZeileGeändert(i) = false;
        // A value that the operator changed and did not write yet is not overwritten.
        if (ZeileGeändert(i)) continue;
        if (i == 5) {
            p([&] {
                const bool zustand = sharedVariableAccess().ReadVariable(ProcessVariable::bdeManuellerStillstand()).toBoolean();
                Schalter(5)->setZustand(zustand);
            });
        } else if (i == 7) {
            // The timer lives in the panel's INI file; a missing file, section or key reads as
            // empty text without a message, and so does every 500 ms.
            static const QString programIni = QString::fromLatin1(kProgramIni);
            QString s;
            p([&] { s = LoadIniString(QStringLiteral("Project"), QStringLiteral("ManualDowntimeTimer"), programIni, true, false); });
            // The field repaints only when the value changed. Its bound variable is written by
            // the full refresh, and by the cyclic one only when the value changed or its last
            // write failed: a broker would carry the same value every 500 ms for nothing.
            const Variant wert = isNumericText(s) ? Variant(s) : Variant(int16_t(0));
            if (!NurLesen || !timerFieldStored_ || !(SollwertZahl(7)->Value() == wert)) {
                timerFieldStored_ = false;
                p([&] {
                    SollwertZahl(7)->setValue(wert);
                    timerFieldStored_ = true;
                });
            }
            // The machines get the timer only when they need it (presets/timer_handover.h):
            // at the page's start, after a reconnect or a machine's restart, or while a machine
            // reports none; a value set elsewhere on the line is taken over instead.
            TimerHandover::of(*this).refresh(*this, p);
        }
    }

    if (!NurLesen) {
        p([&] { EingabeDarstellen(false); });
        p([&] { FußzeileFreigabe(true); });
    }
}
