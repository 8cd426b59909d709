// tessaro-form-host: the two controls placed by a Qt Designer form (panel_form.ui) that uic
// compiles into the program, the way a host builds its own windows in Designer.
//
//   tessaro-form-host [--root DIR] [--screenshot FILE] [--link mqtt://HOST:PORT/ROOT]
//
// Error reports and message boxes become lines on standard error; with --screenshot the
// window is written to FILE as PNG instead of being shown.
#include "host_setup.h"
#include "ui_panel_form.h"

#include <TessaroForms.h>

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    host_setup::Options options;
    if (const int status = host_setup::parseOptions(argc, argv, "tessaro-form-host", options); status >= 0) {
        return status;
    }
    QApplication app(argc, argv);
    // The components first: the form's controls read the machine while setupUi creates them.
    host_setup::ComponentsHold components;
    if (const int status = host_setup::setUpComponents("tessaro-form-host", options); status >= 0) return status;

    QWidget window;
    Ui::PanelForm ui;
    ui.setupUi(&window);
    TessaroControls::SelectionControl brands(ui.brands);
    brands.onFertig([&](const QString& lang, const QString& kurz, const QString&, const QString&) {
        std::printf("Fertig: %s | %s\n", qUtf8Printable(kurz), qUtf8Printable(lang));
        brands.Start_S({}, {}, {}, {}, {}, false);
    });
    brands.Start_S(TessaroControls::libraryName(), {}, {}, {}, {}, true);
    std::printf("form: presets page %dx%d, brand list %dx%d, started: %s\n", ui.presets->control()->width(),
                ui.presets->control()->height(), ui.brands->control()->width(), ui.brands->control()->height(),
                brands.Start() ? "yes" : "no");
    std::fflush(stdout);
    window.show();

    if (options.screenshot.isEmpty()) return app.exec();
    return host_setup::writeScreenshot(window, options.screenshot, "tessaro-form-host") ? 0 : 1;
}
