// The footer: released keys with their pictures, locked keys, the engine key green, keys 10
// and 11 armed as OK and ESC, and a key whose picture could not be loaded.
#include "app/gallery/gallery.h"
#include "widgets/panel/fusszeile.h"
#include "widgets/panel/touch_key.h"

namespace {

// The pictures that the page gives its footer at this width (the sample installation's).
void normalPictures(Fußzeile& footer, int width) {
    const QString w = QString::number(width);
    // Keys that the sample's INI file configures (pictures without a width; the key scales).
    const std::pair<int, const char*> configured[] = {{1, "F_home"}, {2, "F_info"}, {3, "F_list"},
        {5, "F_trend"}, {7, "F_print"}, {8, "F_save"}, {9, "F_alarm"}, {10, "F_next"}};
    for (const auto& [key, stem] : configured)
        footer.setTastenBild(key, QStringLiteral("Standard\\") + QLatin1String(stem) + QStringLiteral(".gif"));
    footer.setTastenBild(4, QStringLiteral("Standard\\F_engine_") + w + QStringLiteral(".gif"));
    footer.setTastenBild(6, QStringLiteral("Tessaro\\Tessaro_Bearb_") + w + QStringLiteral(".gif"));
    footer.setTastenBild(11, QStringLiteral("Standard\\F_Exit_") + w + QStringLiteral(".gif"));
}

}  // namespace

GALLERY_PAGE(footer, "Fu\u00dfzeile (footer keys 1 to 11)") {
    auto* normal = sheet.place("released, normal pictures", new Fußzeile, 19200, 1620);
    normalPictures(*normal, sheet.panelWidth());

    auto* locked = sheet.place("locked while an input runs (all keys off)", new Fußzeile, 19200, 1620);
    normalPictures(*locked, sheet.panelWidth());
    for (int key = 1; key <= 11; ++key) locked->setTastenFreigabe(key, false);

    auto* armed = sheet.place("limits editing on (key 4 green, key 6 off); keys 10 and 11 armed as OK and ESC",
                              new Fußzeile, 19200, 1620);
    normalPictures(*armed, sheet.panelWidth());
    armed->setTastenHintergrund(4, 0xFF00);
    armed->setTastenFreigabe(6, false);
    armed->setTastenBild(10, QStringLiteral("Standard\\OK.wmf"));
    armed->setTastenBild(11, QStringLiteral("Standard\\ESC.wmf"));
    armed->setTastenNummer(10, 10000);
    armed->setTastenNummer(11, 10000);

    auto* pressed = sheet.place("key 10 held down; key 3's picture missing (left bare)", new Fußzeile, 19200, 1620);
    normalPictures(*pressed, sheet.panelWidth());
    pressed->setTastenBild(3, QStringLiteral("Standard\\Missing_picture.gif"));
    pressed->key(10)->setDown(true);

    sheet.note([normal] {
        const QSize key = normal->key(1)->size();
        return QStringLiteral("footer %1 x %2 px, key %3 x %4 px")
            .arg(normal->width()).arg(normal->height()).arg(key.width()).arg(key.height());
    });
}
