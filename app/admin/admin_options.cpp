#include "app/admin/admin_options.h"

namespace {

AdminParse wrong(const QString& why) { return {std::nullopt, why}; }

// Why a section or key name cannot be written so that it reads back as itself, or "": a "]"
// ends a header early, an "=" splits a key from its value, and a key line that begins with
// "[" reads as a section header (which would hide the keys of a later section of that name).
QString unwritableName(const QString& section, const QString& key) {
    if (section.contains(QLatin1Char(']'))) return QStringLiteral("a section name cannot hold \"]\"");
    if (key.contains(QLatin1Char('='))) return QStringLiteral("a key cannot hold \"=\"");
    if (key.trimmed().startsWith(QLatin1Char('['))) return QStringLiteral("a key cannot begin with \"[\"");
    return {};
}

}  // namespace

QString adminUsageLine() {
    return QStringLiteral(
        "usage: tessaro-admin [--root DIR] [--code-page NAME] "
        "(ini get FILE SECTION KEY | ini set FILE SECTION KEY VALUE | "
        "defs list [--type T] [--filter F] [--db FILE] | --help)");
}

QString adminHelpText() {
    return adminUsageLine() + QStringLiteral(R"(

Maintenance of a Tessaro installation: its INI files and its preset definitions.

Commands:
  ini get FILE SECTION KEY        Print the value of KEY in [SECTION] of FILE, read as the
                                  library reads a single entry (names without regard to case,
                                  blanks and quotes around the value removed, at most 254
                                  characters). Exit 0 when the entry exists, 1 when not.
  ini set FILE SECTION KEY VALUE  Write KEY=VALUE into [SECTION] of FILE as the library writes
                                  a text (blanks around VALUE removed), creating the file, the
                                  section or the key as needed; every other line stays as it
                                  is. Exit 0 when written, 1 when not. SECTION holds no
                                  "]", KEY no "=" and does not begin with "[".
  defs list                       Print the preset definitions that the page's loader takes,
                                  one per line, tab-separated: row, var_name, offset_or_bitno,
                                  abs_min, abs_max, Min, Max, Pass. Exit 0, or 1 when the
                                  database could not be read.
    --type T                      machine type (default 0)
    --filter F                    variable name, or "alle" for all (default alle); exact and
                                  case-sensitive, as the loader compares
    --db FILE                     definitions database (default Tessaro\Tessaro.mdb)

Options:
  --root DIR         installation folder (default: the current folder)
  --code-page NAME   code page of the INI files: Windows-1252 (default), ISO-8859-1, UTF-8
  --help             this text

FILE names are relative to the installation folder, with "\" or "/" between folders and
without regard to letter case, as the panel resolves them; a name that leads outside the
installation folder is refused.
Exit 2: a wrong call (unknown command or option, missing or extra arguments).
)");
}

AdminParse parseAdminArguments(const QStringList& arguments) {
    AdminCall call;
    QStringList positional;
    bool help = false;
    bool optionsEnded = false;
    bool typeGiven = false, filterGiven = false, dbGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (optionsEnded || !arg.startsWith(QLatin1String("--")) || arg == QLatin1String("-")) {
            positional << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (arg == QLatin1String("--help")) {
            help = true;
            continue;
        }
        QString name = arg;
        QString value;
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        if (eq >= 0) {
            name = arg.left(eq);
            value = arg.mid(eq + 1);
        } else {
            if (i + 1 >= arguments.size()) return wrong(QStringLiteral("option %1 needs a value").arg(arg));
            value = arguments[++i];
        }
        if (name == QLatin1String("--root")) {
            call.root = value;
        } else if (name == QLatin1String("--code-page")) {
            call.codePage = value;
        } else if (name == QLatin1String("--type")) {
            call.machineType = value;
            typeGiven = true;
        } else if (name == QLatin1String("--filter")) {
            call.filter = value;
            filterGiven = true;
        } else if (name == QLatin1String("--db")) {
            call.database = value;
            dbGiven = true;
        } else {
            return wrong(QStringLiteral("unknown option %1").arg(name));
        }
    }
    if (help) {
        call.command = AdminCall::Command::Help;
        return {call, {}};
    }
    if (positional.size() < 2) return wrong(QStringLiteral("no command given"));
    const QString group = positional[0];
    const QString verb = positional[1];
    const QStringList rest = positional.mid(2);
    const bool defsOptions = typeGiven || filterGiven || dbGiven;
    if (group == QLatin1String("ini") && (verb == QLatin1String("get") || verb == QLatin1String("set"))) {
        const bool set = verb == QLatin1String("set");
        if (defsOptions) return wrong(QStringLiteral("--type, --filter and --db belong to defs list"));
        if (rest.size() != (set ? 4 : 3)) return wrong(QStringLiteral("ini %1 takes %2 arguments").arg(verb).arg(set ? 4 : 3));
        call.command = set ? AdminCall::Command::IniSet : AdminCall::Command::IniGet;
        call.file = rest[0];
        call.section = rest[1];
        call.key = rest[2];
        if (set) {
            call.value = rest[3];
            if (const QString why = unwritableName(call.section, call.key); !why.isEmpty()) return wrong(why);
        }
        return {call, {}};
    }
    if (group == QLatin1String("defs") && verb == QLatin1String("list")) {
        if (!rest.isEmpty()) return wrong(QStringLiteral("defs list takes no arguments"));
        call.command = AdminCall::Command::DefsList;
        return {call, {}};
    }
    return wrong(QStringLiteral("unknown command '%1 %2'").arg(group, verb));
}
