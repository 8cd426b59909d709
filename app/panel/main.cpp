// tessaro-panel: the presets page on a panel-sized window against the embedded process-data
// server, seeded from an installation tree (by default the sample installation of the build).
#include "app/panel/panel_demo.h"
#include "app/panel/panel_options.h"
#include "app/panel/panel_setup.h"
#include "app/panel/panel_window.h"
#include "presets/tessaro.h"
#include "outside/components.h"
#include "outside/host/journal_line.h"
#include "outside/mqtt/mqtt_link.h"
#include "outside/processdata/watch_only.h"
#include "settings/change_log.h"

#include "tessaro_version.h"

#include <QApplication>
#include <QEvent>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

void printLine(std::FILE* to, const QString& text) {
    // What goes to standard error here is the program's own failure.
    if (to == stderr) return writeJournalLine(JournalPriority::error, text);
    std::fprintf(to, "%s\n", qUtf8Printable(text));
    std::fflush(to);
}

int badCommandLine(const QString& error) {
    printLine(stderr, QStringLiteral("tessaro-panel: ") + error);
    printLine(stderr, panelUsageLine());
    return 2;
}

bool haveDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

QString programFolder(const char* argv0) {
    // The real folder of the program, before QApplication exists (it picks the platform).
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    if (self.exists()) return QFileInfo(self.symLinkTarget()).absolutePath();
    return QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath();
}

}  // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        // Qt's own "-platform NAME[:OPTIONS]" (vnc:size=1024x768:port=5900, eglfs,
        // linuxfb:fb=/dev/fb1) goes to Qt as QT_QPA_PLATFORM, which means the same; Qt sees
        // nothing else of the command line.
        if (qstrcmp(argv[i], "-platform") == 0) {
            if (i + 1 >= argc) return badCommandLine(QStringLiteral("-platform needs a platform name"));
            qputenv("QT_QPA_PLATFORM", argv[++i]);
            continue;
        }
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const ParsedOptions parsed = parsePanelOptions(arguments);
    if (!parsed.ok()) return badCommandLine(parsed.error);
    const PanelOptions& options = parsed.options;
    if (options.help) {
        printLine(stdout, panelHelpText());
        return 0;
    }
    if (options.version) {
        printLine(stdout, QStringLiteral("tessaro-panel " TESSARO_VERSION));
        return 0;
    }

    const bool screenshot = !options.screenshot.isEmpty();
    if (!screenshot && !options.firstFrame && !haveDisplay()) {
        printLine(stderr, QStringLiteral("tessaro-panel: no display (DISPLAY and WAYLAND_DISPLAY are unset); "
                                         "write a picture with --screenshot FILE instead"));
        return 1;
    }

    QString root = options.root;
    if (root.isEmpty()) {
        root = defaultInstallationFolder(programFolder(argv[0]));
        if (root.isEmpty()) {
            printLine(stderr, QStringLiteral("tessaro-panel: the sample installation was not found beside the "
                                             "program; build the target sample_installation or give --root DIR"));
            return 1;
        }
    }
    if (!QFileInfo(root).isDir()) {
        printLine(stderr, QStringLiteral("tessaro-panel: installation folder '%1' not found").arg(root));
        return 1;
    }
    // A demonstration that writes runs on a copy of the installation.
    DemoInstallation demoInstallation;
    {
        QString error;
        root = demoInstallation.folderFor(options, root, &error);
        if (root.isEmpty()) return badCommandLine(error);
    }

    // A screenshot needs no screen: render offscreen unless the caller chose a platform.
    if ((screenshot || options.firstFrame) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sees only the program's name: the command line above is all ours.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    setUpComponents(QDir(root).absolutePath(), screenshot);
    if (!options.language.isEmpty()) {
        QString error;
        if (!chooseLanguage(options.language, &error)) return badCommandLine(error);
    }
    std::shared_ptr<plant_link::MqttLink> plantLink;
    const QStringList problems = options.link.isEmpty() ? prepareServer(options) : preparePlantLink(options, plantLink);
    for (const QString& problem : problems) printLine(stderr, QStringLiteral("tessaro-panel: ") + problem);
    if (!options.link.isEmpty() && !plantLink) return 1;
    // A picture of the page sends nothing to the machines or the line (a demonstration that
    // writes goes to the embedded server only, on its copy of the installation).
    if (screenshot && !demoInstallation.writes()) watchOnly();
    // The page goes before the link: the registry's hold on it is dropped at the end.
    struct DropLink {
        ~DropLink() { restoreDefaultComponents(); }
    } dropLink;

    PanelWindow window;
    // Start-up timing: the program ends at the first painted frame that shows the page, as a
    // panel's operator first sees it (the window's own grey paint before the page shows does
    // not count).
    struct FirstFrame : QObject {
        const QWidget* page = nullptr;
        bool eventFilter(QObject* watched, QEvent* event) override {
            // Queued: the rest of the frame (the page's children, the flush) is painted first.
            if (event->type() == QEvent::Paint && (!page || watched == page))
                QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
            return false;
        }
    } firstFrame;
    placeErrorDisplayOn(window);
    change_log::replayHeld();  // what a stopped panel held back goes into the log now
    window.createPage();
    if (options.firstFrame) {
        // Without a page, the first widget painted ends it.
        firstFrame.page = window.page();
        if (window.page()) window.page()->installEventFilter(&firstFrame);
        else app.installEventFilter(&firstFrame);
    }
    window.showPanel();
    if (!options.demo.isEmpty()) {
        QString error;
        if (!runDemo(*window.page(), options.demo, &error)) {
            printLine(stderr, QStringLiteral("tessaro-panel: ") + error);
            if (screenshot) return 1;
        }
    }
    if (screenshot) {
        QString error;
        if (!writeScreenshot(window, options.screenshot, &error)) {
            printLine(stderr, QStringLiteral("tessaro-panel: ") + error);
            return 1;
        }
        return 0;
    }
    return app.exec();
}
