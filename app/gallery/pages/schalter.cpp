// The switch of row 5: off, on, and both while not operable.
#include "app/gallery/gallery.h"
#include "widgets/panel/schalter.h"

GALLERY_PAGE(schalter, "Schalter (switch)") {
    const struct {
        const char* caption;
        bool on, operable;
    } states[] = {{"off", false, true}, {"on", true, true}, {"off, not operable", false, false},
                  {"on, not operable", true, false}};
    for (const auto& s : states) {
        auto* sw = sheet.place(QString::fromUtf8(s.caption), new Schalter(5), 1245, 1350);
        sw->setZustand(s.on);
        sw->setBedienbar(s.operable);
    }
}
