// The numeric input mask: opened on a field, a value typed, a value refused with the reason,
// a non-number refused.
#include "app/gallery/gallery.h"
#include "widgets/kit/vws_var_in.h"
#include "widgets/panel/eingabemaske.h"
#include "widgets/panel/touch_key.h"

#include <QWidget>

namespace {

// Prepares a field with value 15 and limits 0 to 30, opens the mask on it and then presses the
// characters of keys in order. The field gets its value and limits before setZiel hands it to the
// mask.
Eingabemaske* mask(gallery::Sheet& sheet, const char* caption, const QString& keys, bool hold = false) {
    auto* field = new VWSVarIn;  // owned by the mask below
    field->setValue(Variant(int16_t{15}));
    field->setLowerLimit(QStringLiteral(" 0"));
    field->setUpperLimit(QStringLiteral(" 30"));
    auto* m = sheet.place(QString::fromUtf8(caption), new Eingabemaske, 4125, 9315);
    field->setParent(m);
    field->hide();
    m->setZiel(field);
    m->setOffen(true);
    for (QChar k : keys) m->press(k);
    // setDown only shows the key as held; it does not click it, so the typed 27 gets no further 7.
    if (hold) m->keyFor(u'7')->setDown(true);
    return m;
}

}  // namespace

GALLERY_PAGE(eingabemaske, "Eingabemaske (numeric input mask)") {
    auto* open = mask(sheet, "opened on 15 (limits 0 to 30)", {});
    mask(sheet, "typing 27, key 7 held", QStringLiteral("27"), true);
    // 45 lies above the upper limit of 30 set in mask().
    mask(sheet, "45 refused: above the limit", QStringLiteral("45\r"));
    mask(sheet, "a sign alone refused", QStringLiteral("C-\r"));
    sheet.note([open] {
        const QSize key = open->keyFor(u'5')->size();
        return QStringLiteral("mask %1 x %2 px, keypad key %3 x %4 px")
            .arg(open->width()).arg(open->height()).arg(key.width()).arg(key.height());
    });
}
