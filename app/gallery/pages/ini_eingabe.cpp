// The definition editor: limits and level of the timer row, the level alone for a brand row,
// and a limit at its absolute bound (its key locked).
#include "app/gallery/gallery.h"
#include "widgets/panel/ini_eingabe.h"
#include "widgets/panel/touch_key.h"

namespace {

IniEingabe* editor(gallery::Sheet& sheet, const char* caption, bool numeric, double min, double max, int level) {
    auto* e = sheet.place(QString::fromUtf8(caption), new IniEingabe, 7530, 4920);
    e->setZahlenwert(numeric);
    e->setAbsMinimum(0);
    e->setAbsMaximum(60);
    e->setMinimum(min);
    e->setMaximum(max);
    e->setStufe(static_cast<int16_t>(level));
    e->setParameter1(QStringLiteral("param_i1"));
    e->setParameter2(QStringLiteral("param_i2"));
    e->setOffen(true);
    return e;
}

}  // namespace

GALLERY_PAGE(ini_eingabe, "IniEingabe (limits and access level)") {
    auto* timer = editor(sheet, "timer row: limits 0 to 60 and level", true, 5, 30, 3);
    editor(sheet, "brand row: level only", false, 0, 0, 2);
    auto* bounds = editor(sheet, "maximum at its bound 60, level 5", true, 0, 60, 5);
    bounds->stepKey(0, +1)->setDown(true);
    sheet.note([timer] {
        const QSize key = timer->stepKey(0, +1)->size();
        return QStringLiteral("editor %1 x %2 px, step key %3 x %4 px")
            .arg(timer->width()).arg(timer->height()).arg(key.width()).arg(key.height());
    });
}
