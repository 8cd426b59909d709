// The brand list on the presets page: the page's handlers of the four events of Selection.
// Choosing ends with the picked brand pending in green and OK/ESC armed; maintenance ends
// with the list stored (Ok) or dropped (Esc) and the page's values read again. The steps that
// open the list run in the dispatcher (choosing, brand texts) and in footer key 6 (editing).
#include "presets/tessaro.h"

#include "common/error_reporting.h"
#include "widgets/kit/vws_index.h"
#include "widgets/panel/fusszeile.h"
#include "presets/page_layout.h"
#include "selection/selection.h"

using namespace page_layout;

void Tessaro::Selection_Anzeigen(const QString& NameLang, const QString& NameKurz, const QString& FirmenName,
                                 const QString& Code) {
    // One label refusing its text leaves the other three set; the colours stay.
    Procedure p{"Selection_Anzeigen"};
    p([&] { Sollwert(1)->setText(NameKurz); });
    p([&] { Sollwert(2)->setText(NameLang); });
    p([&] { Sollwert(3)->setText(FirmenName); });
    p([&] { Sollwert(4)->setText(Code); });
}

void Tessaro::Selection_AllesSchwarz() {
    Procedure p{"Selection_AllesSchwarz"};
    for (int j = 1; j <= 4; ++j) p([&] { Sollwert(j)->setForeColor(kBlack); });
}

void Tessaro::Selection_Fertig(const QString&, const QString&, const QString&, const QString&) {
    // The page already shows the brand that was picked (through Anzeigen), or the start brand.
    Procedure p{"Selection_Fertig"};
    p([&] { Selection->Start_S({}, {}, {}, {}, {}, false); });
    p([&] { Selection->setVisible(false); });
    if (!MarkeBearbeiten) {
        // Choosing ended with Ok: the brand waits in green for key 10.
        WerteGeändert = true;
        for (int j = 1; j <= 4; ++j) p([&] { Sollwert(j)->setForeColor(kGreen); });
        p([&] { EingabeDarstellen(true); });
        ZeileGeändert(1) = true;
        armOkEsc(p);  // the rest of the footer stays locked
    } else {
        // Maintenance ended with Ok: the list is stored; the page reads its values again.
        for (int j = 1; j <= 4; ++j) p([&] { Sollwert(j)->setForeColor(kBlack); });
        MarkeBearbeiten = false;
        p([&] { WerteLesen(false); });
    }
}

void Tessaro::Selection_KeineAenderung() {
    // The page already shows the start brand again (Anzeigen came first).
    Procedure p{"Selection_KeineAenderung"};
    p([&] { Selection->Start_S({}, {}, {}, {}, {}, false); });
    p([&] { Selection->setVisible(false); });
    if (MarkeBearbeiten) {
        for (int j = 1; j <= 4; ++j) p([&] { Sollwert(j)->setForeColor(kBlack); });
        p([&] { FußzeileFreigabe(true); });
        MarkeBearbeiten = false;
    } else {
        p([&] { EingabeDarstellen(true); });
        if (WerteGeändert) {
            // An earlier change still waits: only OK and ESC are offered.
            p([&] { Fußzeile->setTastenFreigabe(10, true); });
            p([&] { Fußzeile->setTastenFreigabe(11, true); });
        } else {
            p([&] { FußzeileFreigabe(true); });
        }
    }
}
