/*
 * Reads the panel's arguments in one pass from left to right and stops at the first one that is
 * wrong. Each option is split into name and value, then handled either as a switch or as an option
 * with a value, whose text is checked before it is stored. An option given twice keeps its last
 * value. The usage line and the help text are kept here too, so a new option has to be added to
 * them as well as to the parser.
 */
#include "app/panel/panel_options.h"

#include "app/panel/panel_demo.h"
#include "outside/mqtt/link_settings.h"

namespace {

// A whole decimal number from low to high, or nothing.
std::optional<int16_t> number(const QString& text, int low, int high) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    // toInt accepts surrounding blanks and a leading plus, so " 5" and "+5" are turned away here.
    // The bounds passed in must fit int16_t, or the cast below would change the value.
    if (!ok || text.trimmed() != text || text.startsWith(u'+') || value < low || value > high) return {};
    return static_cast<int16_t>(value);
}

}  // namespace

ParsedOptions parsePanelOptions(const QStringList& arguments) {
    ParsedOptions parsed;
    PanelOptions& o = parsed.options;
    // Returns a copy that holds the error together with the options read so far; the caller has to
    // test ok() before using them.
    const auto fail = [&](const QString& message) {
        parsed.error = message;
        return parsed;
    };

    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // A bare word or a single dash ends the parsing. Qt's -platform does not get this far,
        // since main takes it out of the arguments first.
        if (!argument.startsWith(QLatin1String("--"))) {
            return fail(QStringLiteral("unexpected argument '%1'").arg(argument));
        }
        QString name = argument;
        std::optional<QString> inlineValue;
        // Only the first equals sign splits, so "--root=/a=b" gives the value "/a=b".
        const qsizetype eq = argument.indexOf(u'=');
        if (eq > 0) {
            name = argument.left(eq);
            inlineValue = argument.mid(eq + 1);
        }

        // Switches take no value.
        if (name == QLatin1String("--help") || name == QLatin1String("--rtl") || name == QLatin1String("--version") ||
            name == QLatin1String("--first-frame")) {
            // Also refuses "--rtl=", because an empty inline value still counts as given.
            if (inlineValue) return fail(QStringLiteral("option '%1' takes no value").arg(name));
            (name == QLatin1String("--help")      ? o.help
             : name == QLatin1String("--rtl")     ? o.rtl
             : name == QLatin1String("--version") ? o.version
                                                  : o.firstFrame) = true;
            continue;
        }

        // Must list the same names as the chain below: a name added only here would end in the
        // last branch and be stored as the screenshot file.
        static const QStringList withValue = {
            QStringLiteral("--root"),     QStringLiteral("--width"),    QStringLiteral("--level"),
            QStringLiteral("--machine"),  QStringLiteral("--language"), QStringLiteral("--screenshot"),
            QStringLiteral("--demo"),     QStringLiteral("--link")};
        if (!withValue.contains(name)) return fail(QStringLiteral("unknown option '%1'").arg(name));

        QString value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken whatever it looks like, so "--level -1" reaches the range
            // check; the increment keeps it from being read again as an option.
            value = arguments[++i];
        } else {
            return fail(QStringLiteral("option '%1' needs a value").arg(name));
        }
        // Catches "--root=" as well as an empty separate argument. main reads an empty text as an
        // option that was not given.
        if (value.isEmpty()) return fail(QStringLiteral("option '%1' needs a value").arg(name));

        if (name == QLatin1String("--root")) {
            o.root = value;
        } else if (name == QLatin1String("--width")) {
            const auto w = number(value, 800, 1280);
            // The range alone would let 900 through, so the three widths are compared one by one.
            if (!w || (*w != 800 && *w != 1024 && *w != 1280)) {
                return fail(QStringLiteral("--width must be 800, 1024 or 1280, not '%1'").arg(value));
            }
            o.width = w;
        } else if (name == QLatin1String("--level")) {
            o.level = number(value, 0, 5);
            // Tests whether a number was stored, not its value: level 0 is valid. The same holds
            // for machine 0 below.
            if (!o.level) return fail(QStringLiteral("--level must be a level from 0 to 5, not '%1'").arg(value));
        } else if (name == QLatin1String("--machine")) {
            o.machine = number(value, 0, kHighestMachine);
            if (!o.machine) {
                return fail(QStringLiteral("--machine must be a machine number from 0 to %1, not '%2'")
                                .arg(kHighestMachine)
                                .arg(value));
            }
        } else if (name == QLatin1String("--language")) {
            // Not checked here; main passes it to chooseLanguage and ends with the bad command
            // line status if that refuses it.
            o.language = value;
        } else if (name == QLatin1String("--demo")) {
            // Asks the table that runDemo searches, so a name accepted here is also found there.
            if (!demoNames().contains(value)) {
                return fail(QStringLiteral("--demo must be one of %1, not '%2'").arg(demoNames().join(u", "), value));
            }
            o.demo = value;
        } else if (name == QLatin1String("--link")) {
            // The parsed address serves only as a check and is dropped; the option keeps the text
            // as typed.
            plant_link::LinkSettings address;
            QString why;
            if (!plant_link::parseLinkAddress(value, address, why)) return fail(QStringLiteral("--link: ") + why);
            o.link = value;
        } else {
            o.screenshot = value;
        }
    }
    return parsed;
}

QString panelUsageLine() {
    return QStringLiteral(
        "usage: tessaro-panel [--root DIR] [--width 800|1024|1280] [--level 0..5] [--machine N] "
        "[--language CODE] [--rtl] [--demo NAME] [--screenshot FILE] [--first-frame] [--link mqtt://HOST:PORT/ROOT] [--help] [--version]");
}

QString panelHelpText() {
    // Starts with the line that main prints alone after a bad command line. It also describes
    // -platform, which main handles before this parser runs.
    return panelUsageLine() + QStringLiteral(
        "\n"
        "Shows the presets page Tessaro on a panel-sized window, against the embedded\n"
        "process-data server seeded from the installation.\n"
        "\n"
        "  --root DIR         installation folder (default: the built sample installation)\n"
        "  --width W          panel width 800, 1024 or 1280 (parameter<.aufloesung>)\n"
        "  --level L          operator's access level 0 to 5 (Ch-1.intern<.passwort>)\n"
        "  --machine N        the machine this panel serves (Ch-1.intern<.aktuelle_maschine>)\n"
        "  --language CODE    language of the texts, a column of Language\\Texts.txt (de, en, ar)\n"
        "  --rtl              right-to-left layout (Ch-1.param_client<.arabisch>)\n"
        "  --demo NAME        touch the shown page to one of its views first: page, brands (the\n"
        "                     brand list), pending (a chosen brand in green), timer (its input\n"
        "                     mask), editing (the brand list for editing), keyboard (a brand\n"
        "                     typed on the on-screen keyboard; keyboard-long, keyboard-company,\n"
        "                     keyboard-code on the other brand rows), refusal (the hint of a\n"
        "                     refused touch), failed (a timer write that machine 2 refuses: the\n"
        "                     box and the grey field; on a copy of the installation, embedded\n"
        "                     server only)\n"
        "  --screenshot FILE  write the shown page to FILE as PNG and exit, without a display\n"
        "  --first-frame      exit as soon as the page's first frame is painted (start-up timing;\n"
        "                     offscreen unless -platform or QT_QPA_PLATFORM chooses a screen)\n"
        "  --link URL         the line's MQTT broker and topic root (mqtt://HOST:PORT/ROOT) instead\n"
        "                     of the embedded server; login and TLS from Parameter\\PlantLink.ini\n"
        "  --help             this text\n"
        "  --version          the program's version\n"
        "  -platform P[:OPT]  Qt's platform, as QT_QPA_PLATFORM: eglfs, linuxfb, or\n"
        "                     vnc:size=1024x768:port=5900 for remote service (see panel.md)\n"
        "\n"
        "Exit status: 0 done, 1 installation folder missing or screenshot not written,\n"
        "2 bad command line.\n");
}
