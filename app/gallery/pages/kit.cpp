// The label kit: language-keyed labels (a text from the table, a missing key, a set text, the
// colours of a pending value, right-to-left alignment), value fields and the small keys.
#include "app/gallery/gallery.h"
#include "widgets/kit/language_table.h"
#include "widgets/kit/vws_index.h"
#include "widgets/kit/vws_key.h"
#include "widgets/kit/vws_var_in.h"

GALLERY_PAGE(kit, "Labels, value fields and keys") {
    const float big = sheet.font(18);
    // Makes a label 480 high and returns it, so each use below sets only what it wants to show.
    // The font class is the whole-number size followed by "LSU": a size of 18 gives "18LSU".
    const auto label = [&](const char* caption, float width) {
        auto* l = sheet.place(QString::fromUtf8(caption), new VWSIndex, width, 480);
        l->setFontClass(QString::number(static_cast<int>(big)) + QStringLiteral("LSU"));
        return l;
    };
    sheet.newRow(QStringLiteral("VWSIndex"));
    auto* heading = sheet.place("heading (text key @Tessaro.0)", new VWSIndex, 19200, 675);
    // The cast cuts off the fraction, so a size of 26.25 would give the class "26LSU".
    heading->setFontClass(QString::number(static_cast<int>(sheet.font(26.25f))) + QStringLiteral("LSU"));
    heading->setAlignment(2);
    heading->setTextKey(QStringLiteral("@Tessaro.0"));

    label("row label (text key @Tessaro.11)", 9300)->setTextKey(QStringLiteral("@Tessaro.11"));
    label("missing key: shows the key", 9300)->setTextKey(QStringLiteral("@Tessaro.99999"));
    auto* value = label("value, plain text (member 28)", 9300);
    // The tags and the ampersand show on the page whether the text is taken literally or read as
    // markup.
    value->setText(QStringLiteral("Brand <b>A</b> & Co"));
    auto* pending = label("pending value: green text", 3180);
    pending->setText(QStringLiteral("AB12"));
    // Green is the middle byte, 0x80 here, so the value is green in either order of red and blue.
    pending->setForeColor(0x8000);
    auto* editing = label("being edited: green back colour", 3180);
    editing->setText(QStringLiteral("AB12"));
    editing->setBackColor(0xFF00);
    auto* off = label("disabled", 3180);
    off->setText(QStringLiteral("AB12"));
    off->setEnabled(false);
    auto* rtl = label("right-to-left (Alignment 3)", 9300);
    rtl->setText(QString::fromUtf8("\u0627\u0644\u0639\u0644\u0627\u0645\u0629 \u0627\u0644\u062a\u062c\u0627\u0631\u064a\u0629"));
    rtl->setAlignment(3);

    sheet.newRow(QStringLiteral("VWSVarIn"));
    const auto field = [&](const char* caption) {
        auto* f = sheet.place(QString::fromUtf8(caption), new VWSVarIn, 1245, 480);
        f->setFontSize(sheet.font(15.75f));
        return f;
    };
    // The braces make the compiler reject a constant that does not fit 16 bits.
    field("timer value")->setValue(Variant(int16_t{15}));
    auto* green = field("pending (green)");
    green->setValue(Variant(int16_t{25}));
    green->setForeColor(0x8000);
    auto* locked = field("disabled");
    locked->setValue(Variant(int16_t{15}));
    locked->setEnabled(false);
    // Gets no setValue(), so it shows the field as it is created.
    field("empty");

    sheet.newRow(QStringLiteral("VWSKey"));
    sheet.place("Cursor(0)", new VWSKey, 135, 255);
    sheet.place("Cursor(1)", new VWSKey, 375, 255);
    sheet.place("PseudoTaste", new VWSKey, 255, 135);
    // Passed as a function, so the language and the table file are read when the sheet calls it,
    // not here.
    sheet.note([] { return QStringLiteral("language '%1' from '%2'").arg(language::current(), language::tableFile()); });
}
