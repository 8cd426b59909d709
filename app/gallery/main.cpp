// tessaro-gallery: renders every widget of the panel kit in its typical states to PNG files,
// one sheet per page and panel width.
//
//     tessaro-gallery --out DIR [--root INSTALLATION] [--widths 800,1024,1280]
//                     [--language CODE] [--page NAME]
//
// --root is the installation tree that key pictures and language texts come from (default:
// the sample installation of the build). Message boxes are printed instead of shown.
#include "app/gallery/gallery.h"
#include "outside/components.h"
#include "outside/files/installed_file_service.h"
#include "widgets/kit/language_table.h"

#include "tessaro_version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <cstdio>

// Returns 2 when --out is missing, 1 when the folder can not be created, a picture could not be
// written or none was written at all, and 0 otherwise.
int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin while it is constructed. A
    // platform already set in the environment is kept; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSARO_VERSION));
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Renders the panel widgets to PNG files."));
    options.addHelpOption();
    options.addVersionOption();
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("Folder for the PNG files."),
                                 QStringLiteral("DIR"));
    const QCommandLineOption root(QStringLiteral("root"), QStringLiteral("Installation folder."),
                                  QStringLiteral("DIR"), QStringLiteral(TESSARO_SAMPLE_DIR));
    const QCommandLineOption widths(QStringLiteral("widths"), QStringLiteral("Panel widths."),
                                    QStringLiteral("LIST"), QStringLiteral("800,1024,1280"));
    const QCommandLineOption lang(QStringLiteral("language"),
                                  QStringLiteral("Language of the texts (a column of the table)."),
                                  QStringLiteral("CODE"));
    const QCommandLineOption only(QStringLiteral("page"), QStringLiteral("Only this page."),
                                  QStringLiteral("NAME"));
    options.addOptions({out, root, widths, lang, only});
    // process() ends the program itself after --help or --version and on an unknown option, so the
    // code below sees only a valid command line.
    options.process(app);
    if (!options.isSet(out)) {
        std::fprintf(stderr, "tessaro-gallery: --out DIR is required\n");
        return 2;
    }
    const QString folder = options.value(out);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "tessaro-gallery: can not create '%s'\n", qPrintable(folder));
        return 1;
    }
    // The root, the language and the message box handler are set for the whole process, so they
    // must be in place before the first page builds its widgets.
    setInstallationRoot(options.value(root));
    if (options.isSet(lang)) language::setCurrent(options.value(lang));
    componentFactories().messageBox = [](const QString& text) {
        std::fprintf(stderr, "  message box: %s\n", qPrintable(text));
    };

    int written = 0, failed = 0;
    for (const gallery::Page& page : gallery::pages()) {
        // The name must match exactly, including case. A name that no page has skips them all and
        // ends with exit code 1, since nothing was written.
        if (options.isSet(only) && page.name != options.value(only)) continue;
        for (const QString& w : options.value(widths).split(u',', Qt::SkipEmptyParts)) {
            const int width = w.trimmed().toInt();
            // toInt gives 0 for text that is no number, so "800, abc,,1280" renders 800 and 1280:
            // the blank is trimmed, the empty part skipped and "abc" dropped here.
            if (width <= 0) continue;
            const QString file = QDir(folder).filePath(QStringLiteral("gallery-%1-%2.png").arg(page.name).arg(width));
            std::fprintf(stderr, "%s\n", qPrintable(file));
            // Each width gets a new sheet and the page builds its widgets afresh, so no state
            // carries over. The order matters: build places the widgets, render sizes them, and
            // the notes then read those sizes.
            gallery::Sheet sheet(width, page.title);
            page.build(sheet);
            const QImage image = sheet.render();
            for (const QString& n : sheet.notes()) std::fprintf(stderr, "  %s\n", qPrintable(n));
            if (image.save(file)) {
                ++written;
            } else {
                std::fprintf(stderr, "  can not write '%s'\n", qPrintable(file));
                // A failed picture is counted and the loop goes on, so the other pages and widths
                // are still rendered.
                ++failed;
            }
        }
    }
    std::fprintf(stderr, "%d picture(s) written\n", written);
    return failed == 0 && written > 0 ? 0 : 1;
}
