/*
 * Turns the command line into SimOptions, or into the first error met, and supplies the usage and
 * help texts. The parser goes through the arguments once, splits off an inline value, sets flags
 * directly and checks the other values as it stores them; what is required is checked at the end.
 * The list of fault names serves both the check and its error message.
 */
#include "app/line-simulator/sim_options.h"

// LineMachine asks for these names as string literals, so a new fault must be added here before
// the parser accepts it, and in the help text, which lists them separately.
const QStringList& simFaults() {
    static const QStringList faults{QStringLiteral("no-status"),     QStringLiteral("no-answer"),
                                    QStringLiteral("no-reason"),     QStringLiteral("no-limits"),
                                    QStringLiteral("wrong-type"),    QStringLiteral("missing-state"),
                                    QStringLiteral("panel-variables")};
    return faults;
}

// Expects the arguments without the program's name. On an error the result also holds the options
// read up to then, so the caller must look at the error first.
ParsedSimOptions parseSimOptions(const QStringList& arguments) {
    ParsedSimOptions parsed;
    SimOptions& o = parsed.options;
    const auto fail = [&](const QString& message) {
        parsed.error = message;
        return parsed;
    };
    for (int i = 0; i < arguments.size(); ++i) {
        QString name = arguments[i];
        QString value;
        bool inlineValue = false;
        // Splits at the first equals sign only: "--slow=500" gives "--slow" and "500", and later
        // equals signs stay in the value. An argument without leading dashes is left whole for the
        // error message.
        if (const qsizetype eq = name.indexOf(u'='); name.startsWith(QLatin1String("--")) && eq > 0) {
            value = name.mid(eq + 1);
            name = name.left(eq);
            inlineValue = true;
        }
        // The conditional below yields one of four bool members as an lvalue, which is then set to
        // true; its last branch stands for "--ignore-takeover".
        if (name == u"--help" || name == u"--ignore-takeover" || name == u"--verbose" || name == u"--version") {
            if (inlineValue) return fail(QStringLiteral("option '%1' takes no value").arg(name));
            (name == u"--help"      ? o.help
             : name == u"--verbose" ? o.verbose
             : name == u"--version" ? o.version
                                    : o.ignoreTakeover) = true;
            continue;
        }
        static const QStringList withValue = {QStringLiteral("--root"), QStringLiteral("--link"), QStringLiteral("--client"),
                                              QStringLiteral("--slow"), QStringLiteral("--away"), QStringLiteral("--busy"),
                                              QStringLiteral("--fault")};
        if (!withValue.contains(name))
            return fail(name.startsWith(QLatin1String("--")) ? QStringLiteral("unknown option '%1'").arg(name)
                                                              : QStringLiteral("unexpected argument '%1'").arg(name));
        if (!inlineValue) {
            if (i + 1 >= arguments.size()) return fail(QStringLiteral("option '%1' needs a value").arg(name));
            // Steps the loop index on, so the value is not read again as an option. The next
            // argument is taken as it stands, even if it begins with dashes.
            value = arguments[++i];
        }
        // Catches the inline form with nothing after the sign, such as "--client=".
        if (value.isEmpty()) return fail(QStringLiteral("option '%1' needs a value").arg(name));
        if (name == u"--root") {
            o.root = value;
        } else if (name == u"--link") {
            o.link = value;
        } else if (name == u"--client") {
            o.client = value;
        } else if (name == u"--away") {
            // Away, busy and fault collect their values over repeated options; for the others the
            // last one counts.
            o.away << value;
        } else if (name == u"--busy") {
            o.busy << value;
        } else if (name == u"--fault") {
            if (!simFaults().contains(value))
                return fail(QStringLiteral("--fault must be one of %1, not '%2'").arg(simFaults().join(QStringLiteral(", ")), value));
            o.faults << value;
        } else {
            // Only "--slow" is left here. An option added to withValue without a branch of its own
            // would be read as milliseconds.
            bool ok = false;
            o.slowMs = value.toInt(&ok);
            // Both ends are allowed: 600000, ten minutes, passes and 600001 does not.
            if (!ok || o.slowMs < 0 || o.slowMs > 600000)
                return fail(QStringLiteral("--slow must be milliseconds from 0 to 600000, not '%1'").arg(value));
        }
    }
    // Checked after the loop, so that help and version work without root and link, wherever they
    // stand.
    if (!o.help && !o.version && (o.root.isEmpty() || o.link.isEmpty())) return fail(QStringLiteral("--root and --link are needed"));
    return parsed;
}

QString simUsageLine() {
    return QStringLiteral(
        "usage: tessaro-line-sim --root DIR --link mqtt://HOST:PORT/ROOT [--client NAME] [--slow MS] "
        "[--ignore-takeover] [--away M]... [--busy M]... [--fault NAME]... [--verbose] [--help] [--version]");
}

// Begins with the usage line, which main() also prints alone after a bad command line.
QString simHelpText() {
    return simUsageLine() + QStringLiteral(
        "\n"
        "Plays the machine line on an MQTT broker from the installation's Parameter\\Simulation.seed:\n"
        "publishes every variable and brand cell as a retained state topic, carries out the\n"
        "panels' commands as the embedded server's simulated machine does (brand takeover through\n"
        "command cell b1) and reports the new state. Runs until it is stopped.\n"
        "\n"
        "  --root DIR          installation folder with Parameter\\Simulation.seed\n"
        "  --link URL          broker and the line's topic root; login and TLS from\n"
        "                      Parameter\\PlantLink.ini of the installation\n"
        "  --client NAME       the client name on the broker (default tessaro-line-sim)\n"
        "  --slow MS           a slow machine: each command takes effect MS milliseconds later\n"
        "  --ignore-takeover   a machine that ignores the brand takeover command\n"
        "  --away M            machine M (its designation, e.g. M2) answers none of its commands\n"
        "  --busy M            machine M refuses each of its commands as busy (it cannot take it now)\n"
        "  --fault NAME        a breach of the line contract, for tessaro-line-check to find:\n"
        "                      no-status, no-answer, no-reason, no-limits, wrong-type,\n"
        "                      missing-state, panel-variables (repeatable)\n"
        "  --verbose           one line per command on standard output\n"
        "\n"
        "Exit status: 1 seed or broker settings not usable, 2 bad command line.\n");
}
