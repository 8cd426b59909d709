// The input line with the keyboard below it, as the page shows them for brand text editing;
// Shift latched; an overlong start text.
#include "app/gallery/gallery.h"
#include "widgets/panel/eingabe_zeile.h"
#include "widgets/panel/tastatur.h"
#include "widgets/panel/touch_key.h"

namespace {

// The keyboard is sized by the panel's width, not scaled.
std::pair<float, float> keyboardSize(int width) {
    // In twips. A width other than 800 and 1024 gets the larger keyboard.
    if (width == 800 || width == 1024) return {11200, 3570};
    return {13890, 5895};
}

// Places one input line and sets its font, start text and maximum, the text before the maximum.
// The font is 36 points times faktorY, without the rounding and lower bound of Sheet::font: 27 at
// 1024, about 21.1 at 800.
EingabeZeile* line(gallery::Sheet& sheet, const char* caption, const QString& text, int max) {
    auto* l = sheet.place(QString::fromUtf8(caption), new EingabeZeile, 18600, 1050);
    l->setSchriftgroesse(36.0f * sheet.faktorY());
    l->setVorgabe(text);
    l->setMaxLaenge(static_cast<int16_t>(max));
    return l;
}

}  // namespace

GALLERY_PAGE(eingabe_zeile, "EingabeZeile and Tastatur (brand text editing)") {
    auto* l = line(sheet, "long name, 30 characters at most; cursor moved left twice",
                   QString::fromUtf8("Gr\u00f6\u00dfe & S\u00f6hne Tabak"), 30);
    l->setTastenCode(2020);
    l->setTastenCode(2020);
    line(sheet, "short name, full at 15", QStringLiteral("ABCDEFGHIJKLMNO"), 15);
    line(sheet, "a start text beyond MaxLaenge: kept whole, scrolled to the cursor",
         QStringLiteral("Tabakwarenfabrik Weissenburg und S\u00f6hne GmbH & Co. KG"), 30);
    sheet.newRow();
    const auto [w, h] = keyboardSize(sheet.panelWidth());
    // Scale::None keeps the size that keyboardSize chose for this panel. With the default scaling,
    // the 11200 twips at 800 would shrink again to 7000.
    auto* keyboard = sheet.place("Tastatur", new Tastatur, w, h, gallery::Scale::None);
    auto* shifted = sheet.place("Tastatur, Shift latched", new Tastatur, w, h, gallery::Scale::None);
    // click() acts as a whole press and release at once, so the key has been handled before the
    // sheet is rendered.
    shifted->keyShift()->click();
    auto* third = sheet.place("Tastatur, AltGr latched (keys without a third character locked)",
                              new Tastatur, w, h, gallery::Scale::None);
    third->keyAltGr()->click();
    // Runs after render, when the keys have their final size. The three keyboards are given the
    // same size, so measuring one is enough.
    sheet.note([keyboard] {
        const QSize key = keyboard->keyForCode('a')->size();
        return QStringLiteral("keyboard %1 x %2 px, letter key %3 x %4 px")
            .arg(keyboard->width()).arg(keyboard->height()).arg(key.width()).arg(key.height());
    });
}
