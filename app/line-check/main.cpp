// tessaro-line-check mqtt://HOST:PORT/ROOT: checks a live line against the line contract
// (docs/plant-link.md) and prints each finding. Exit status 0: the line keeps the contract;
// 1: it does not (or the broker cannot be reached); 2: a bad command line.
#include "app/line-check/line_check.h"
#include "outside/components.h"
#include "outside/files/file_service.h"
#include "outside/files/installed_file_service.h"
#include "outside/mqtt/link_settings.h"
#include "tessaro_version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

#include <cstdio>

namespace {

void line(std::FILE* to, const QString& text) {
    std::fprintf(to, "%s\n", qUtf8Printable(text));
    // Flushed after each line, so that findings show up at once and in order even when the output
    // goes to a pipe or a file.
    std::fflush(to);
}

QString usage() {
    return QStringLiteral("usage: tessaro-line-check [--root DIR] [--client NAME] [--ttl MS] [--look-only] "
                          "mqtt://HOST:PORT/ROOT | --help | --version");
}

QString help() {
    return usage() + QStringLiteral(
        "\n"
        "Checks a live line on its MQTT broker against the line contract (docs/plant-link.md)\n"
        "and prints each finding, 'ok' or 'FAIL':\n"
        "  - every party's status is one, and a machine side says that it is online;\n"
        "  - every variable and cell that a panel reads is reported, in its type;\n"
        "  - the panels' own variables (level, machine, width, direction) are not published;\n"
        "  - a harmless command (the switch set to the value it has) is answered in time;\n"
        "  - a command for a variable the line has not, and a timer of 32767, are refused with\n"
        "    a reason (a timer that is taken is set back at once).\n"
        "\n"
        "  --root DIR     an installation whose Parameter\\PlantLink.ini gives the login and TLS\n"
        "  --client NAME  the check's client name (default tessaro-line-check-HOST)\n"
        "  --ttl MS       the commands' time to live; answers must come within it (default 3000)\n"
        "  --look-only    send no command\n"
        "\n"
        "Exit status: 0 the line keeps the contract, 1 it does not or the broker cannot be\n"
        "reached, 2 bad command line.\n");
}

}  // namespace

// Reads the arguments, builds the settings in layers, runs the check and turns the number of
// failed findings into the exit status. The layers must keep their order: the installation's
// settings first, then the address, then the client name, as each step writes into the same
// settings.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    CheckOptions options;
    QString address, root, client;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the next argument and moves i past it, so the loop does not read it again as an
        // option. It gives an empty string when there is none.
        const auto value = [&]() -> QString { return i + 1 < args.size() ? args[++i] : QString(); };
        // Arguments are handled from left to right, so this ends the program even if a wrong one
        // follows, while a wrong one before it ends with 2.
        if (a == u"--help") {
            line(stdout, help());
            return 0;
        }
        if (a == u"--version") {
            line(stdout, QStringLiteral("tessaro-line-check " TESSARO_VERSION));
            return 0;
        }
        if (a == u"--look-only") {
            options.commands = false;
        } else if (a == u"--root" || a == u"--client" || a == u"--ttl") {
            const QString v = value();
            // A missing value and an empty one are treated alike. The reference a still names the
            // option here, although value() has moved i on.
            if (v.isEmpty()) {
                line(stderr, QStringLiteral("tessaro-line-check: option '%1' needs a value").arg(a));
                line(stderr, usage());
                return 2;
            }
            if (a == u"--root") root = v;
            if (a == u"--client") client = v;
            if (a == u"--ttl") {
                bool ok = false;
                options.ttlMs = v.toInt(&ok);
                // Text that is no number fails through ok, as "3s" does; 99 and 600001 fail
                // through the range. The limits themselves are allowed.
                if (!ok || options.ttlMs < 100 || options.ttlMs > 600000) {
                    line(stderr, QStringLiteral("tessaro-line-check: --ttl must be milliseconds from 100 to 600000, not '%1'").arg(v));
                    return 2;
                }
            }
        } else if (a.startsWith(QLatin1String("--")) || !address.isEmpty()) {
            line(stderr, QStringLiteral("tessaro-line-check: unexpected argument '%1'").arg(a));
            line(stderr, usage());
            return 2;
        } else {
            address = a;
        }
    }
    if (address.isEmpty()) {
        line(stderr, usage());
        return 2;
    }
    QStringList problems;
    if (!root.isEmpty()) {
        if (!QFileInfo(root).isDir()) {
            line(stderr, QStringLiteral("tessaro-line-check: installation folder '%1' not found").arg(root));
            return 2;
        }
        // Must come before readLinkSettings(), which looks for its file in the installation set
        // here.
        setInstallationRoot(QDir(root).absolutePath());
        // Replaces the settings as a whole, so it has to stand before the address and the client
        // name are filled in; later it would wipe them out.
        options.settings = plant_link::readLinkSettings(&problems);
    }
    // Problems in the installation's settings are only printed, and the check goes on with what
    // was read.
    for (const QString& p : problems) line(stderr, QStringLiteral("tessaro-line-check: ") + p);
    QString why;
    if (!plant_link::parseLinkAddress(address, options.settings, why)) {
        line(stderr, QStringLiteral("tessaro-line-check: ") + why);
        return 2;
    }
    // The buffer starts as zeros and the call gets one byte less than its size, so the name is
    // terminated even if it was cut short.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = 0;
    // Set in either case, so a client name from the installation's settings is not used. If the
    // host name cannot be read, the default ends after its last hyphen.
    options.settings.client = client.isEmpty() ? QStringLiteral("tessaro-line-check-") + QString::fromLocal8Bit(host) : client;

    int failures = 0;
    // The findings are printed only after checkLine() has returned, so nothing appears while the
    // checks are still running.
    for (const Finding& f : checkLine(options)) {
        line(stdout, (f.ok ? QStringLiteral("ok    ") : QStringLiteral("FAIL  ")) + f.text);
        if (!f.ok) ++failures;
    }
    line(stdout, failures == 0 ? QStringLiteral("the line %1 keeps the contract").arg(options.settings.address())
                               : QStringLiteral("the line %1 breaks the contract: %2 finding(s)").arg(options.settings.address()).arg(failures));
    return failures == 0 ? 0 : 1;
}
