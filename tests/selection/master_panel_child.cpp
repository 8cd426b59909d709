// A panel as a program of its own for the brand master's two-panel test: a brand list control
// on the installation folder given as its argument, driven by lines on standard input the way
// an operator drives it (clicks on its rows and buttons):
//   edit          opens the list for editing (as footer key 6 does)
//   delete N      touches row N and Loeschen
//   ok            touches Ok
// It prints "copy: B1,B2,…" whenever its copy of the brand list changes (the master said so,
// or an edit went through), "box: TEXT" for every message box, "ready" once it runs.
#include "outside/components.h"
#include "tests/support/stderr_display.h"
#include "outside/files/installed_file_service.h"
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/variable_names.h"
#include "selection/picture_button.h"
#include "selection/selection.h"
#include "widgets/kit/vws_index.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <SQLiteCpp/SQLiteCpp.h>
#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {


QString copyOf(const QString& file) {
    QStringList names;
    try {
        SQLite::Database db(file.toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement q(db, "SELECT BrandNameShort FROM Brand ORDER BY rowid");
        while (q.executeStep()) names << QString::fromStdString(q.getColumn(0).getString());
    } catch (const std::exception&) {
        return QStringLiteral("?");
    }
    return names.join(QLatin1Char(','));
}

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString root = QString::fromLocal8Bit(argv[1]);
    setInstallationRoot(root);
    embeddedServer().setVariable(ProcessVariable::aufloesung(), Variant(int16_t{1280}));
    embeddedServer().setVariable(ProcessVariable::arabisch(), Variant(false));
    auto& f = componentFactories();
    f.errorDisplay = [] { return std::make_unique<StderrDisplay>(); };
    f.messageBox = [](const QString& text) {
        std::printf("box: %s\n", qPrintable(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        std::fflush(stdout);
    };
    Selection s;
    s.show();
    const QString file = root + QStringLiteral("/Parameter/Brand.mdb");
    QString shown = copyOf(file);
    std::printf("ready\ncopy: %s\n", qPrintable(shown));
    std::fflush(stdout);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QString now = copyOf(file);
        if (now == shown) return;
        shown = now;
        std::printf("copy: %s\n", qPrintable(shown));
        std::fflush(stdout);
    });
    watch.start(20);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        if (!std::getline(std::cin, line)) {
            app.quit();
            return;
        }
        const QString command = QString::fromStdString(line).trimmed();
        if (command == QLatin1String("edit")) {
            s.Start_E(QStringLiteral("Tessaro"), QString(), QString(), QString(), QString(), true);
        } else if (command.startsWith(QLatin1String("delete "))) {
            click(s.Auswahl(static_cast<int16_t>(command.mid(7).toInt())));
            click(s.Loeschen);
        } else if (command == QLatin1String("ok")) {
            click(s.Ok);
        }
        std::printf("done: %s\n", qPrintable(command));
        std::fflush(stdout);
    });
    return app.exec();
}
