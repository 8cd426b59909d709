// tessaro-host: a host application of the Tessaro library. It sets its own error display and
// message box in the library's registry, roots the file service at an installation folder,
// takes the process data from the embedded server seeded from the installation's seed, or
// with --link from the line's MQTT broker through the plant link, and shows both
// controls in one window: the presets page, and beside it the brand list in choose mode.
//
//   tessaro-host [--root DIR] [--screenshot FILE] [--link mqtt://HOST:PORT/ROOT]
//
// The brand list's events are printed; with --screenshot the window is written to FILE as
// PNG instead of being shown.
#include "host_setup.h"

#include <TessaroControls.h>

#include <QApplication>
#include <QPalette>

#include <algorithm>
#include <cstdio>

namespace {

void printBrand(const char* event, const QString& lang, const QString& kurz, const QString& firma,
                const QString& code) {
    std::printf("%s: %s | %s | %s | %s\n", event, qUtf8Printable(lang), qUtf8Printable(kurz),
                qUtf8Printable(firma), qUtf8Printable(code));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    host_setup::Options options;
    if (const int status = host_setup::parseOptions(argc, argv, "tessaro-host", options); status >= 0) return status;
    QApplication app(argc, argv);
    host_setup::ComponentsHold components;
    if (const int status = host_setup::setUpComponents("tessaro-host", options); status >= 0) return status;

    QWidget window;
    window.setWindowTitle(QStringLiteral("Tessaro host"));
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));  // the panel's grey
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    QWidget* page = TessaroControls::newTessaro(&window);
    page->move(0, 0);
    QWidget* list = TessaroControls::newSelection(&window);
    list->move(page->width() + 8, 8);
    window.setFixedSize(page->width() + 8 + list->width() + 8, std::max(page->height(), list->height() + 16));

    TessaroControls::SelectionControl brands(list);
    brands.onAnzeigen([](const QString& l, const QString& k, const QString& f, const QString& c) {
        printBrand("Anzeigen", l, k, f, c);
    });
    brands.onFertig([&](const QString& l, const QString& k, const QString& f, const QString& c) {
        printBrand("Fertig", l, k, f, c);
        brands.Start_S({}, {}, {}, {}, {}, false);
    });
    brands.onKeineAenderung([&] {
        std::printf("KeineAenderung\n");
        brands.Start_S({}, {}, {}, {}, {}, false);
    });
    brands.Start_S(TessaroControls::libraryName(), {}, {}, {}, {}, true);
    std::printf("brand list started: %s\n", brands.Start() ? "yes" : "no");
    window.show();

    if (options.screenshot.isEmpty()) return app.exec();
    if (!host_setup::writeScreenshot(window, options.screenshot, "tessaro-host")) return 1;
    std::printf("window %dx%d: presets page %dx%d, brand list %dx%d\n", window.width(), window.height(),
                page->width(), page->height(), list->width(), list->height());
    return 0;
}
