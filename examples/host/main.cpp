// tessaro-host: a host application of the Tessaro library. It sets its own error display and
// message box in the library's registry, roots the file service at an installation folder,
// seeds the embedded process-data server from the installation's seed and shows both
// controls in one window: the presets page, and beside it the brand list in choose mode.
//
//   tessaro-host [--root DIR] [--screenshot FILE]
//
// The brand list's events are printed; with --screenshot the window is written to FILE as
// PNG instead of being shown.
#include <TessaroComponents.h>
#include <TessaroControls.h>

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include <cstdio>
#include <memory>

namespace {

// The host's error display: each report of the library becomes one line on standard error.
class PrintingErrorDisplay : public ErrorDisplay {
public:
    void ErrMessage(double& Nummer, QString& Beschreibung, QString& Quelle, QString& Prozedur,
                    bool ErsterAufruf) override {
        std::fprintf(stderr, "error %g in %s: %s (%s)\n", Nummer, qUtf8Printable(Prozedur),
                     qUtf8Printable(Beschreibung), qUtf8Printable(Quelle));
    }
    void CloseMe() override {}
};

void printBrand(const char* event, const QString& lang, const QString& kurz, const QString& firma,
                const QString& code) {
    std::printf("%s: %s | %s | %s | %s\n", event, qUtf8Printable(lang), qUtf8Printable(kurz),
                qUtf8Printable(firma), qUtf8Printable(code));
    std::fflush(stdout);
}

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
            std::fprintf(stderr, "usage: tessaro-host [--root DIR] [--screenshot FILE]\n");
            return 2;
        }
    }
    if (!QFileInfo(root).isDir()) {
        std::fprintf(stderr, "tessaro-host: installation folder '%s' not found\n", qUtf8Printable(root));
        return 1;
    }
    if (!screenshot.isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);

    // The host's own components, set before the first control is created.
    ComponentFactories& components = componentFactories();
    components.errorDisplay = [] { return std::make_unique<PrintingErrorDisplay>(); };
    components.messageBox = [](const QString& text) { std::fprintf(stderr, "message: %s\n", qUtf8Printable(text)); };
    setInstallationRoot(root);
    // The simulated machine: the embedded server (the default variable access and data link).
    try {
        embeddedServer().seedFromFile(sharedFileService().ResolveFileName(QStringLiteral("Parameter\\Simulation.seed")));
    } catch (const Failure& failure) {
        std::fprintf(stderr, "tessaro-host: no seed: %s\n", failure.what());
    }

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

    if (screenshot.isEmpty()) return app.exec();
    for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
    QImage image(window.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        window.render(&painter);
    }
    if (!image.save(screenshot, "PNG")) {
        std::fprintf(stderr, "tessaro-host: can not write '%s'\n", qUtf8Printable(screenshot));
        return 1;
    }
    std::printf("window %dx%d: presets page %dx%d, brand list %dx%d\n", window.width(), window.height(),
                page->width(), page->height(), list->width(), list->height());
    return 0;
}
