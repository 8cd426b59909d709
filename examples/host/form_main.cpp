// tessaro-form-host: the two controls placed by a Qt Designer form (panel_form.ui) that uic
// compiles into the program, the way a host builds its own windows in Designer.
//
//   tessaro-form-host [--root DIR] [--screenshot FILE]
//
// Error reports and message boxes become lines on standard error; with --screenshot the
// window is written to FILE as PNG instead of being shown.
#include "ui_panel_form.h"

#include <TessaroComponents.h>
#include <TessaroForms.h>

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <memory>

namespace {

class PrintingErrorDisplay : public ErrorDisplay {
public:
    void ErrMessage(double& Nummer, QString& Beschreibung, QString& Quelle, QString& Prozedur, bool) override {
        std::fprintf(stderr, "error %g in %s: %s (%s)\n", Nummer, qUtf8Printable(Prozedur),
                     qUtf8Printable(Beschreibung), qUtf8Printable(Quelle));
    }
    void CloseMe() override {}
};

}  // namespace

int main(int argc, char** argv) {
    QString root = QStringLiteral(TESSARO_SAMPLE_DIR);
    QString screenshot;
    // Options come in pairs: one without its value (or a lone --help) is a bad command line.
    for (int i = 1; i < argc; i += 2) {
        const QString option = i + 1 < argc ? QString::fromLocal8Bit(argv[i]) : QString();
        if (option == QLatin1String("--root")) root = QString::fromLocal8Bit(argv[i + 1]);
        else if (option == QLatin1String("--screenshot")) screenshot = QString::fromLocal8Bit(argv[i + 1]);
        else {
            std::fprintf(stderr, "usage: tessaro-form-host [--root DIR] [--screenshot FILE]\n");
            return 2;
        }
    }
    if (!QFileInfo(root).isDir()) {
        std::fprintf(stderr, "tessaro-form-host: installation folder '%s' not found\n", qUtf8Printable(root));
        return 1;
    }
    if (!screenshot.isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);

    // The components first: the form's controls read the machine while setupUi creates them.
    ComponentFactories& components = componentFactories();
    components.errorDisplay = [] { return std::make_unique<PrintingErrorDisplay>(); };
    components.messageBox = [](const QString& text) { std::fprintf(stderr, "message: %s\n", qUtf8Printable(text)); };
    setInstallationRoot(root);
    try {
        embeddedServer().seedFromFile(sharedFileService().ResolveFileName(QStringLiteral("Parameter\\Simulation.seed")));
    } catch (const Failure& failure) {
        std::fprintf(stderr, "tessaro-form-host: no seed: %s\n", failure.what());
    }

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

    if (screenshot.isEmpty()) return app.exec();
    for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
    QImage image(window.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        window.render(&painter);
    }
    if (!image.save(screenshot, "PNG")) {
        std::fprintf(stderr, "tessaro-form-host: can not write '%s'\n", qUtf8Printable(screenshot));
        return 1;
    }
    return 0;
}
