#pragma once
// The command line of tessaro-admin, parsed into one call. Parsing knows nothing of files or
// databases: it only says what was asked for, or why the call is wrong.
#include <QString>
#include <QStringList>
#include <optional>

struct AdminCall {
    enum class Command { Help, Version, IniGet, IniSet, DefsList, DefsCheck, BrandsExport, BrandsImport, LogList, LogExport,
                         MasterInit, MasterStatus };
    Command command = Command::Help;
    QString root;      // installation folder; empty: the current folder
    QString codePage;  // code page of the INI files; empty: the default
    // ini get / ini set
    QString file, section, key, value;
    // defs list, defs check, brands, log: the database in the installation folder
    QString database;  // empty: the command's own (defaultDatabase)
    QString machineType = QStringLiteral("0");
    QString filter = QStringLiteral("alle");
    // brands export / import, log export: the CSV file (outside the installation folder; "-":
    // standard output or input)
    QString csvFile;
    enum class ImportMode { Replace, Merge };
    ImportMode importMode = ImportMode::Replace;
    bool dryRun = false;
    bool force = false;  // an export replaces an existing file (never a database of the installation)
    // log list
    QString since, what;
    bool master = false;  // log list --master: the plant's log on the brand master
    // The brand master's login instead of the panel's (--user, --password-file)
    QString masterUser, masterPasswordFile;

    // The database a command works on when --db does not name one.
    QString defaultDatabase() const;
};

struct AdminParse {
    std::optional<AdminCall> call;  // set when the command line is a valid call
    QString error;                  // why it is not
};

// Parses the arguments after the program's name. Options take their value as the next
// argument or after "=" (--root=/opt/panel); "--" ends the options, so that a value may begin
// with "-".
AdminParse parseAdminArguments(const QStringList& arguments);

// The one-line usage shown with a wrong call, and the full help.
QString adminUsageLine();
QString adminHelpText();
