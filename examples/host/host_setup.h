#pragma once
// What both host examples do around their window: the command line, the host's own error
// display and message box (each report and message one line on standard error), the file
// service's installation folder, the process data (the simulated machine seeded from the
// installation, or the line's broker through the plant link) and the screenshot.
#include <TessaroComponents.h>
#include <TessaroPlantLink.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace host_setup {

struct Options {
    QString root = QStringLiteral(TESSARO_SAMPLE_DIR);  // the installed sample by default
    QString screenshot;                                  // empty: show the window
    QString link;  // mqtt://HOST:PORT/ROOT: the line's broker; empty: the embedded server
};

// Reads "[--root DIR] [--screenshot FILE] [--link URL]" before the application object exists. Returns the
// exit status to end with (2 a bad command line, 1 no installation folder), or -1 to go on.
// With --screenshot and no platform chosen, the window is drawn offscreen.
inline int parseOptions(int argc, char** argv, const char* program, Options& options) {
    // Options come in pairs: one without its value (or a lone --help) is a bad command line.
    for (int i = 1; i < argc; i += 2) {
        const QString option = i + 1 < argc ? QString::fromLocal8Bit(argv[i]) : QString();
        if (option == QLatin1String("--root")) options.root = QString::fromLocal8Bit(argv[i + 1]);
        else if (option == QLatin1String("--screenshot")) options.screenshot = QString::fromLocal8Bit(argv[i + 1]);
        else if (option == QLatin1String("--link")) options.link = QString::fromLocal8Bit(argv[i + 1]);
        else {
            std::fprintf(stderr, "usage: %s [--root DIR] [--screenshot FILE] [--link mqtt://HOST:PORT/ROOT]\n",
                         program);
            return 2;
        }
    }
    if (!QFileInfo(options.root).isDir()) {
        std::fprintf(stderr, "%s: installation folder '%s' not found\n", program, qUtf8Printable(options.root));
        return 1;
    }
    if (!options.screenshot.isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    return -1;
}

// The host's error display: each report of the library becomes one line on standard error.
class PrintingErrorDisplay : public tessaro::ErrorDisplay {
public:
    void ErrMessage(double& Nummer, QString& Beschreibung, QString& Quelle, QString& Prozedur, bool) override {
        std::fprintf(stderr, "error %g in %s: %s (%s)\n", Nummer, qUtf8Printable(Prozedur),
                     qUtf8Printable(Beschreibung), qUtf8Printable(Quelle));
    }
    void CloseMe() override {}
};

// Holds the registry's components for the program's run and drops them while the application
// object still exists: the plant link's thread and its posted news end before Qt does.
struct ComponentsHold {
    ComponentsHold() = default;
    ComponentsHold(const ComponentsHold&) = delete;
    ComponentsHold& operator=(const ComponentsHold&) = delete;
    ~ComponentsHold() { tessaro::restoreDefaultComponents(); }
};

// The host's own components in the library's registry, and the machine: set before the first
// control is created, since a control reads the machine while it is created. With --link the
// plant link to the line's broker (the installation's Parameter\PlantLink.ini has its login),
// else the simulated machine of the embedded server. Returns the exit status to end with (2 a
// link address that is none), or -1 to go on.
inline int setUpComponents(const char* program, const Options& options) {
    tessaro::ComponentFactories& components = tessaro::componentFactories();
    components.errorDisplay = [] { return std::make_unique<PrintingErrorDisplay>(); };
    components.messageBox = [](const QString& text) { std::fprintf(stderr, "message: %s\n", qUtf8Printable(text)); };
    tessaro::setInstallationRoot(options.root);
    if (!options.link.isEmpty()) {
        // A broker that is down is no reason to stop: the link keeps trying, and the page shows
        // the line once it is back. Settings the file gets wrong are said and left at defaults.
        QStringList problems;
        tessaro::PlantLinkOptions link;
        link.reported = [program](const QString& report) {
            std::fprintf(stderr, "%s: plant link: %s\n", program, qUtf8Printable(report));
        };
        const bool linked = tessaro::installPlantLink(options.link, problems, link);
        for (const QString& problem : problems) {
            std::fprintf(stderr, "%s: %s%s\n", program, linked ? "" : "--link: ", qUtf8Printable(problem));
        }
        return linked ? -1 : 2;
    }
    // The embedded server is the default variable access and data link.
    try {
        const QString seed = tessaro::sharedFileService().ResolveFileName(QStringLiteral("Parameter\\Simulation.seed"));
        tessaro::embeddedServer().seedFromFile(seed);
    } catch (const tessaro::Failure& failure) {
        std::fprintf(stderr, "%s: no seed: %s\n", program, failure.what());
    }
    return -1;
}

// Lets the window finish showing and writes it to file as PNG; false (said on standard error)
// when the file cannot be written.
inline bool writeScreenshot(QWidget& window, const QString& file, const char* program) {
    for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
    QImage image(window.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        window.render(&painter);
    }
    if (!image.save(file, "PNG")) {
        std::fprintf(stderr, "%s: can not write '%s'\n", program, qUtf8Printable(file));
        return false;
    }
    return true;
}

}  // namespace host_setup
