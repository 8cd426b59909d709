/*
 * Turns the command line of tessaro-admin into an AdminCall, or into one sentence that says why it
 * is wrong. A first pass separates options from plain arguments; the first two plain arguments
 * then select an entry in a table of command forms, which decides the options allowed and the
 * number of arguments that must follow. No file is opened here: names, dates and machine types are
 * handed on as text, and only the kind of record and the names for writing an INI entry are
 * checked by content. The usage and help texts are written by hand beside that table, so a change
 * to a command has to be made in both.
 */
#include "app/admin/admin_options.h"

#include "settings/change_log.h"

namespace {

// The missing call marks the failure; a successful parse returns the call with an empty reason
// instead.
AdminParse wrong(const QString& why) { return {std::nullopt, why}; }

// Why a section or key name cannot be written so that it reads back as itself, or "": a "]"
// ends a header early, an "=" splits a key from its value, and a key line that begins with
// "[" reads as a section header (which would hide the keys of a later section of that name).
QString unwritableName(const QString& section, const QString& key) {
    if (section.contains(QLatin1Char(']'))) return QStringLiteral("a section name cannot hold \"]\"");
    if (key.contains(QLatin1Char('='))) return QStringLiteral("a key cannot hold \"=\"");
    // Trimmed first, because blanks ahead of the bracket do not make the key acceptable: "  [x" is
    // refused like "[x".
    if (key.trimmed().startsWith(QLatin1Char('['))) return QStringLiteral("a key cannot begin with \"[\"");
    return {};
}

}  // namespace

// Kept free of line ends, since it serves as a one-line message after a wrong call as well as the
// first line of the help.
QString adminUsageLine() {
    return QStringLiteral(
        "usage: tessaro-admin [--root DIR] [--code-page NAME] "
        "(ini get FILE SECTION KEY | ini set FILE SECTION KEY VALUE | "
        "defs list [--type T] [--filter F] [--db FILE] | defs check [--db FILE] | "
        "brands export FILE.csv [--force] | brands import FILE.csv [--replace | --merge] [--dry-run] | "
        "log list [--since T] [--what W] [--master] | master init | master status | log export FILE.csv [--since T] [--what W] [--force] | --help | --version)");
}

// The raw string keeps backslashes as typed and ends at the first closing parenthesis directly
// followed by a double quote, so the text must not hold that pair. It opens with two line ends,
// which leave one blank line below the usage line. The limits it quotes are plain text and do not
// follow changes in the code that enforces them.
QString adminHelpText() {
    return adminUsageLine() + QStringLiteral(R"(

Maintenance of a Tessaro installation: its INI files, its preset definitions, its brand list
and its change log.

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
  defs check                      Check the definitions table: the columns the loader reads
                                  and their types, every row's values as the loader reads
                                  them, abs_min <= Min <= Max <= abs_max, Pass 0 to 5, and
                                  the page's definitions wechsel, manuell and timer (offset
                                  0) once for machine type 0 and every type in the table.
                                  Prints one finding a line, naming the row and its
                                  definition ("row N (machine type T, var_name 'V',
                                  offset O): ..."). Exit 0 when
                                  there is none, 1 with findings or an unreadable table.
  brands export FILE.csv          Write the brand table (Parameter\Brand.mdb) to FILE.csv:
                                  UTF-8, a header line BrandNameShort;BrandNameLong;
                                  CompanyName;BrandCode, one brand a line in list order.
                                  "-" writes to standard output. An existing FILE.csv is
                                  refused unless --force is given; a database of the
                                  installation folder is always refused.
    --force                       replace an existing FILE.csv
  brands import FILE.csv          Store the brands of FILE.csv (UTF-8, or Windows-1252 where
                                  the file is not UTF-8; "," or ";" between the fields; the
                                  header line names the four columns in any order). The whole
                                  file is checked first: short name and company at most 15
                                  characters, long name and code at most 30, no empty short
                                  or long name, no short name twice, at most 100 brands in
                                  the list. Any fault refuses the whole file with a list of
                                  its faults (exit 1) and stores nothing; otherwise all is
                                  stored in one transaction and the added, changed and
                                  removed brands are listed (exit 0). A refusal lists the
                                  first hundred faults and counts the others. Names hold no
                                  control, line or paragraph separator, bidirectional or
                                  zero-width characters. The import and its record in the
                                  change log are stored together: when the log cannot be
                                  written, nothing is stored (exit 1). "-" reads standard
                                  input.
    --replace                     the table becomes the file's brands (the default)
    --merge                       a brand of the file whose short name is in the table
                                  changes that brand; the others are appended
    --dry-run                     check and report only; nothing is stored
  log list                        Print the change log (Parameter\ChangeLog.db), oldest
                                  first, one record a line, tab-separated: time (UTC),
                                  panel, machine, level, what, value, old, new, sent, taken,
                                  reported. Control characters, bidirectional and
                                  invisible characters in a value are printed as escapes
                                  (\t, \n, \r, \xNN, \u{NNNN}; a backslash as \\).
    --since T                     records at or after T (2026-12-24 or 2026-12-24T04:00Z)
    --what W                      records of one kind: brand, switch, timer, limits,
                                  brand list, timer from line, timer handover
    --master                      the plant's log on the brand master: every panel's
                                  records (docs/brand-master.md)
  log export FILE.csv             Write the same records to FILE.csv (UTF-8, header line);
                                  "-" and --force as for brands export.
  master init                     Make or migrate the brand master's schema and roles
                                  ([BrandMaster] of Parameter\PlantLink.ini); again: no change.
  master status                   What this panel sees of the brand master: server, TLS,
                                  schema, the list's version and the copy's age.
    --user NAME                   log in to the master as NAME instead of the panel (also
    --password-file FILE          for brands import and log list --master); FILE readable
                                  by its owner only
With a brand master configured, brands import plans against the master's list and stores
it there first (from the version it read), then in Parameter\Brand.mdb.

Options:
  --root DIR         installation folder (default: the current folder)
  --code-page NAME   code page of the INI files: Windows-1252 (default), ISO-8859-1, UTF-8
  --help             this text
  --version          the program's version

FILE names are relative to the installation folder, with "\" or "/" between folders and
without regard to letter case, as the panel resolves them; a name that leads outside the
installation folder is refused. --db FILE names another database of the folder for defs,
brands and log. FILE.csv is a file of this computer, wherever it lies.
Exit 2: a wrong call (unknown command or option, missing or extra arguments).
)");
}

// The runner asks for this only when --db was not given or was given empty. The names are relative
// to the installation folder and go through the file service there. A new command with a database
// of its own needs a case here, or it falls to the definitions database.
QString AdminCall::defaultDatabase() const {
    switch (command) {
    case Command::BrandsExport:
    case Command::BrandsImport: return QStringLiteral("Parameter\\Brand.mdb");
    case Command::LogList:
    case Command::LogExport: return QStringLiteral("Parameter\\ChangeLog.db");
    default: return QStringLiteral("Tessaro\\Tessaro.mdb");
    }
}

AdminParse parseAdminArguments(const QStringList& arguments) {
    AdminCall call;
    QStringList positional;
    QStringList given;  // the options given, by name (--type, --replace, …)
    // Help and version are only noted during the pass and acted on after it, so a wrong option is
    // still reported when --help stands beside it.
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        // A single dash does not start an option: "-" reaches the brands commands as a file name
        // for standard input or output, and "ini set FILE SECTION KEY -5" can write a negative
        // number.
        if (optionsEnded || !arg.startsWith(QLatin1String("--")) || arg == QLatin1String("-")) {
            positional << arg;
            continue;
        }
        // Only the first "--" is swallowed; after it everything is a plain argument, a second "--"
        // included. This is how a value that itself begins with two dashes can be written by ini
        // set.
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (arg == QLatin1String("--help")) {
            help = true;
            continue;
        }
        if (arg == QLatin1String("--version")) {
            version = true;
            continue;
        }
        // Options without a value.
        if (arg == QLatin1String("--replace") || arg == QLatin1String("--merge") || arg == QLatin1String("--dry-run") ||
            arg == QLatin1String("--force")) {
            // --replace is only noted here and leaves importMode at its initial value; the note is
            // needed to detect a clash with --merge. These switches match by their exact text, so
            // "--force=1" goes on to the options with values and ends as an unknown option.
            given << arg;
            if (arg == QLatin1String("--force")) call.force = true;
            if (arg == QLatin1String("--merge")) call.importMode = AdminCall::ImportMode::Merge;
            if (arg == QLatin1String("--dry-run")) call.dryRun = true;
            continue;
        }
        if (arg == QLatin1String("--master")) {
            given << arg;
            call.master = true;
            continue;
        }
        QString name = arg;
        QString value;
        // Split at the first "=" only, so "--filter=a=b" gives the value "a=b". "--db=" gives an
        // empty value, which the runner treats as if the option were absent.
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        if (eq >= 0) {
            name = arg.left(eq);
            value = arg.mid(eq + 1);
        } else {
            // Checked before the name is looked up, so an unknown option at the very end is
            // reported as lacking a value. It also keeps the index below inside the list.
            if (i + 1 >= arguments.size()) return wrong(QStringLiteral("option %1 needs a value").arg(arg));
            // The next argument is taken whatever it looks like: "--filter --merge" filters for
            // the text "--merge" and does not switch to merging. Advancing i keeps the pass from
            // reading it a second time.
            value = arguments[++i];
        }
        // An option given twice simply overwrites its field, so the last value counts.
        if (name == QLatin1String("--root")) {
            call.root = value;
        } else if (name == QLatin1String("--code-page")) {
            call.codePage = value;
        } else if (name == QLatin1String("--type")) {
            call.machineType = value;
        } else if (name == QLatin1String("--filter")) {
            call.filter = value;
        } else if (name == QLatin1String("--db")) {
            call.database = value;
        } else if (name == QLatin1String("--user")) {
            call.masterUser = value;
        } else if (name == QLatin1String("--password-file")) {
            call.masterPasswordFile = value;
        } else if (name == QLatin1String("--since")) {
            call.since = value;
        } else if (name == QLatin1String("--what")) {
            // A kind that no record has would list nothing and look like an empty log.
            namespace what = change_log::what;
            // The comparison is exact and case-sensitive, and a kind with blanks has to arrive as
            // one argument. The message below spells the kinds out again and must be kept in step
            // with this list.
            if (!QStringList{what::brand, what::switchState, what::timer, what::limits, what::brandList, what::timerFromLine,
                             what::timerHandover}.contains(value))
                return wrong(QStringLiteral("--what takes brand, switch, timer, limits, 'brand list', 'timer from line' or 'timer handover', not '%1'").arg(value));
            call.what = value;
        } else {
            return wrong(QStringLiteral("unknown option %1").arg(name));
        }
        // --root and --code-page suit every command and are therefore left out of the check
        // against the form. The others are noted without their value, so "--db X" and "--db=X"
        // both count as --db.
        if (name != QLatin1String("--root") && name != QLatin1String("--code-page")) given << name;
    }
    // Comes before the arguments are counted, because --help needs no command beside it. With both
    // options given, help wins.
    if (help || version) {
        call.command = help ? AdminCall::Command::Help : AdminCall::Command::Version;
        return {call, {}};
    }
    // A group without its verb, such as "ini" alone, ends here too.
    if (positional.size() < 2) return wrong(QStringLiteral("no command given"));
    const QString group = positional[0];
    const QString verb = positional[1];
    const QStringList rest = positional.mid(2);
    // Each command with the options it takes and the number of its arguments.
    struct Form {
        // group and verb are the two words that select the form; arguments counts only what
        // follows them, and options leaves out --root and --code-page.
        const char* group;
        const char* verb;
        AdminCall::Command command;
        int arguments;
        QStringList options;
    };
    // Each pair of words occurs once, so the order of the entries does not matter. A new entry
    // also needs its case in runAdminCall, which otherwise falls through to exit code 2.
    const Form forms[] = {
        {"ini", "get", AdminCall::Command::IniGet, 3, {}},
        {"ini", "set", AdminCall::Command::IniSet, 4, {}},
        {"defs", "list", AdminCall::Command::DefsList, 0, {"--type", "--filter", "--db"}},
        {"defs", "check", AdminCall::Command::DefsCheck, 0, {"--db"}},
        {"brands", "export", AdminCall::Command::BrandsExport, 1, {"--db", "--force"}},
        {"brands", "import", AdminCall::Command::BrandsImport, 1, {"--db", "--replace", "--merge", "--dry-run", "--user", "--password-file"}},
        {"log", "list", AdminCall::Command::LogList, 0, {"--db", "--since", "--what", "--master", "--user", "--password-file"}},
        {"master", "init", AdminCall::Command::MasterInit, 0, {"--user", "--password-file"}},
        {"master", "status", AdminCall::Command::MasterStatus, 0, {"--user", "--password-file"}},
        {"log", "export", AdminCall::Command::LogExport, 1, {"--db", "--since", "--what", "--force"}},
    };
    for (const Form& form : forms) {
        // Words are compared with regard to case: "INI get" is an unknown command. Once a form
        // matches, the loop body always returns, with a call or with a reason.
        if (group != QLatin1String(form.group) || verb != QLatin1String(form.verb)) continue;
        const QString command = group + QLatin1Char(' ') + verb;
        for (const QString& option : given) {
            // An option that exists but belongs to another command is refused instead of being
            // ignored: "defs check --type=2" answers "defs check does not take --type".
            if (!form.options.contains(option)) return wrong(QStringLiteral("%1 does not take %2").arg(command, option));
        }
        // Only brands import lists both options, so other commands have already been refused
        // above. Without this check --merge would win silently, whatever the order.
        if (given.contains(QLatin1String("--replace")) && given.contains(QLatin1String("--merge"))) {
            return wrong(QStringLiteral("--replace and --merge exclude each other"));
        }
        // The number must match exactly, which also makes the indexing of rest below valid. A name
        // with blanks that was not quoted in the shell shows up here as too many arguments.
        if (rest.size() != form.arguments) {
            // The last placeholder is the plural ending: "brands export takes 1 argument", but
            // "ini get takes 3 arguments".
            return wrong(form.arguments == 0 ? QStringLiteral("%1 takes no arguments").arg(command)
                                             : QStringLiteral("%1 takes %2 argument%3")
                                                   .arg(command)
                                                   .arg(form.arguments)
                                                   .arg(form.arguments == 1 ? "" : "s"));
        }
        call.command = form.command;
        if (form.command == AdminCall::Command::IniGet || form.command == AdminCall::Command::IniSet) {
            call.file = rest[0];
            call.section = rest[1];
            call.key = rest[2];
            if (form.command == AdminCall::Command::IniSet) {
                call.value = rest[3];
                // Only writing needs this check; when reading, a name that cannot exist in the
                // file is simply not found.
                if (const QString why = unwritableName(call.section, call.key); !why.isEmpty()) return wrong(why);
            }
        } else if (form.arguments == 1) {
            // Every form with exactly one argument has it stored as the CSV file, so a new command
            // whose single argument means something else needs a branch of its own.
            call.csvFile = rest[0];
        }
        return {call, {}};
    }
    // Both words are filled in with one call of arg, so a "%2" typed by the user as the group
    // stays as it is and is not replaced by the verb.
    return wrong(QStringLiteral("unknown command '%1 %2'").arg(group, verb));
}
