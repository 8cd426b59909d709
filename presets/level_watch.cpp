// The operator's level followed while the page is up. The cyclic tick reads it; when it
// changed, the page shows the new level at once: a logout greys the rows and ends every input
// of a row the operator may no longer change (as its ESC would), a login frees the rows and
// the keys of the level. Without this a page greyed by a logout stayed greyed after the login,
// because its greyed rows take no touch that would read the level again.
#include "presets/tessaro.h"

#include "common/error_reporting.h"
#include "widgets/common/scaling.h"
#include "widgets/kit/vws_index.h"
#include "widgets/kit/vws_var_in.h"
#include "widgets/panel/eingabe_zeile.h"
#include "widgets/panel/eingabemaske.h"
#include "widgets/panel/fusszeile.h"
#include "widgets/panel/ini_eingabe.h"
#include "widgets/panel/schalter.h"
#include "presets/page_layout.h"
#include "selection/selection.h"

using namespace page_layout;

void Tessaro::levelWatch() {
    Procedure p{QStringLiteral("levelWatch")};
    // A level that fails to read at a tick (the server is away: the refresh reports that)
    // changes nothing here; a touch reads it afresh and fails closed.
    const int16_t before = PasswortStufe;
    if (!PasswortStufeLesen(p, false)) return;
    if (PasswortStufe != before) followLevel(p, before);
}

bool Tessaro::footerLocked() const {
    return OkEscAktiv || MarkeBearbeiten || ZeileneingabeAktiv || iniEingabeOffen() || eingabemaskeOffen() ||
           Selection->Start();
}

void Tessaro::followLevel(const Procedure& p, int16_t) {
    const auto below = [&](int definition) { return PasswortStufe < requiredLevel(Definitionen(definition)); };

    // Inputs of rows the operator may no longer change end as their ESC ends them.
    if (iniEingabeOffen() && PasswortStufe < kHighestLevel) p([&] { IniEingabe->finish(false); });
    if (eingabemaskeOffen() && below(7)) p([&] { Eingabemaske->press(QChar(u'\x1b')); });
    if (below(1) || !Uhrzeiteingabe) {
        if (ZeileneingabeAktiv) p([&] { EingabeZeile->setTastenCode(1027); });
        if (Selection->Start()) p([&] { Selection->Esc_Click(); });
    }

    // A pending change of such a row is not written by the next operator: it is dropped as
    // key 11 drops it (all pending changes together, as key 11 does).
    const bool pendingAbove = (ZeileGeändert(1) && below(1)) || (ZeileGeändert(5) && below(5)) ||
                              (ZeileGeändert(7) && WerteGeändert && below(7));
    if (OkEscAktiv && WerteGeändert && pendingAbove) p([&] { Fußzeile_TasteClick(11); });

    p([&] { EingabeDarstellen(true); });
    showFooterKeys(p, !footerLocked());
}

void Tessaro::showFooterKeys(const Procedure& p, bool setEnabled) {
    const LayoutValues& v = layoutValues();
    const bool highest = PasswortStufe == kHighestLevel;
    // Key 3 has one picture per access level; keys 4 and 6 have the level's own pictures at
    // the highest level and the INI file's below it.
    FußTasten(3).Bild = keyThreeStem_ + QString::number(PasswortStufe) + QLatin1Char('_') + v.AufloesungText +
                        QStringLiteral(".gif");
    FußTasten(4).Bild = highest ? standardPicture(QStringLiteral("F_engine")) : keyFourPicture_;
    FußTasten(6).Bild = highest ? libraryPicture(OCXName, QStringLiteral("Bearb")) : keySixPicture_;

    // Every key 1 to 10 shows its picture: its own when allowed, the empty picture when not.
    // A key is enabled exactly when it is allowed, so that a key of a higher level does not
    // stay enabled after the level dropped; key 6 stays disabled while limits editing is on.
    for (int i = 1; i <= 10; ++i) {
        // Keys 10 (armed as OK) and 11 keep what the pending change gave them.
        if (i == 10 && OkEscAktiv) continue;
        bool allowed = false;
        QString s;
        p([&] {
            const bool byLevel = highest && (i == 4 || i == 6);
            switch (i) {
            case 4: allowed = highest; break;
            case 6: allowed = !EngineModus && (FußTasten(6).Aktiv || highest); break;
            default: allowed = FußTasten(i).Aktiv; break;
            }
            s = FußTasten(i).Aktiv || byLevel ? FußTasten(i).Bild.trimmed() : standardPicture(QStringLiteral("empty"));
        });
        if (s.isEmpty()) continue;
        p([&] { Fußzeile->setTastenBild(i, s); });
        if (setEnabled) p([&] { Fußzeile->setTastenFreigabe(i, allowed); });
    }
}

void Tessaro::showPendingMarks(const Procedure& p) {
    // The switch is pending from its touch, the timer from its first change in the mask (a
    // mask closed without a change leaves the row flagged, but nothing to write).
    // EingabeDarstellen(False) has turned a dropped or written value black already.
    if (!ZeileGeändert(7)) timerEdited_ = false;
    p([&] { Schalter(5)->setPending(ZeileGeändert(5)); });
    p([&] {
        if (timerEdited_ && SollwertZahl(7)->ForeColor() == kBlack) SollwertZahl(7)->setForeColor(kGreen);
    });
}
