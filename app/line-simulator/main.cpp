// tessaro-line-sim: the machine line of an installation, played on an MQTT broker for panels
// that run with --link (see docs/plant-link.md).
#include "app/line-simulator/line_machine.h"
#include "app/line-simulator/sim_options.h"
#include "tessaro_version.h"
#include "outside/components.h"
#include "outside/files/file_service.h"
#include "outside/files/installed_file_service.h"
#include "outside/mqtt/link_settings.h"
#include "outside/processdata/embedded_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>

namespace {

// The self-pipe of the signal handler: written by the handler, read by the event loop.
int signalPipe[2] = {-1, -1};

void printLine(std::FILE* to, const QString& text) {
    std::fprintf(to, "%s\n", qUtf8Printable(text));
    std::fflush(to);
}

// Hands the status back so that a caller can report and leave in one return statement.
int fail(const QString& text, int status = 1) {
    printLine(stderr, QStringLiteral("tessaro-line-sim: ") + text);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    const ParsedSimOptions parsed = parseSimOptions(arguments);
    if (!parsed.ok()) {
        fail(parsed.error, 2);
        printLine(stderr, simUsageLine());
        return 2;
    }
    const SimOptions& options = parsed.options;
    if (options.help) {
        printLine(stdout, simHelpText());
        return 0;
    }
    if (options.version) {
        printLine(stdout, QStringLiteral("tessaro-line-sim " TESSARO_VERSION));
        return 0;
    }
    if (!QFileInfo(options.root).isDir()) return fail(QStringLiteral("installation folder '%1' not found").arg(options.root));
    setInstallationRoot(QDir(options.root).absolutePath());

    QStringList problems;
    plant_link::LinkSettings settings = plant_link::readLinkSettings(&problems);
    for (const QString& p : problems) fail(p);
    QString why;
    if (!plant_link::parseLinkAddress(options.link, settings, why)) return fail(QStringLiteral("--link: ") + why, 2);
    // The machine side logs in as a user of its own when the installation names one.
    try {
        const QString file = sharedFileService().ResolveFileName(plant_link::linkSettingsFileName());
        if (const QString user = plant_link::brokerEntry(file, "SimulatorUser"); !user.isEmpty()) {
            settings.user = user;
            const QString pw = plant_link::brokerEntry(file, "SimulatorPasswordFile");
            settings.passwordFile = pw.isEmpty() ? QString() : sharedFileService().ResolveFileName(pw);
        }
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }

    EmbeddedServer& server = embeddedServer();
    try {
        server.seedFromFile(sharedFileService().ResolveFileName(QStringLiteral("Parameter\\Simulation.seed")));
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }

    LineMachine machine(server, options, settings);
    if (!machine.start(why)) return fail(why);
    // Stopped by SIGTERM or SIGINT: leave the broker cleanly. The handler only writes a byte
    // to a pipe (all that is safe in a signal handler); the event loop reads it and quits.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return fail(QStringLiteral("no pipe for the signals"));
    QSocketNotifier stopNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    struct sigaction action {};
    action.sa_handler = [](int) {
        const int saved = errno;
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
        errno = saved;
    };
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT}) ::sigaction(s, &action, nullptr);
    printLine(stdout, QStringLiteral("tessaro-line-sim: playing %1 on %2").arg(options.root, settings.address()));
    return app.exec();
}
