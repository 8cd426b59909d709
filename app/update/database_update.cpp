/*
 * Compares the schemas of two SQLite databases and turns each difference into one SQL statement,
 * then runs the statements on the second database. updateDatabaseSchema collects the steps with
 * both files open read-only, and only then makes the backup and reopens the target for writing.
 * The helpers match names in lower case, because SQLite ignores case in them. Exceptions from
 * SQLite end in the result's error and do not reach the caller.
 */
#include "app/update/database_update.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QFile>
#include <QFileInfo>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// One column as SQLite reports it. defaultValue is SQL text, so an empty string means no default,
// while a default of the empty text arrives as two quote characters.
struct Column {
    std::string name, type, defaultValue;
    bool notNull = false;
};

// The keys are lower-case names, so that spellings differing only in case meet; the statements
// keep the sample's spelling.
struct Schema {
    std::map<std::string, std::string> tables;   // name → CREATE statement
    std::map<std::string, std::string> indexes;  // name → CREATE statement (explicit ones only)
    std::map<std::string, std::string> indexTable;
};

std::string lower(std::string s) {
    // The detour through unsigned char is needed because tolower is undefined for negative values,
    // which bytes above 127 can be where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

Schema readSchema(SQLite::Database& db) {
    Schema schema;
    // Indexes that SQLite makes itself for UNIQUE or PRIMARY KEY have no SQL text and come with
    // their table; the sqlite_ names are reserved and can not be created by a statement. Views and
    // triggers pass the query but are not kept.
    SQLite::Statement q(db, "SELECT type, name, tbl_name, sql FROM sqlite_master "
                            "WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%'");
    while (q.executeStep()) {
        const std::string type = q.getColumn(0).getString();
        const std::string name = lower(q.getColumn(1).getString());
        if (type == "table") schema.tables[name] = q.getColumn(3).getString();
        if (type == "index") {
            schema.indexes[name] = q.getColumn(3).getString();
            schema.indexTable[name] = lower(q.getColumn(2).getString());
        }
    }
    return schema;
}

std::vector<Column> columnsOf(SQLite::Database& db, const std::string& table) {
    std::vector<Column> columns;
    SQLite::Statement q(db, "SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info(?)");
    q.bind(1, table);
    while (q.executeStep()) {
        // The fields follow the order in Column, not that of the query: the default is result
        // column 3 and the NOT NULL flag is column 2.
        columns.push_back({q.getColumn(0).getString(), q.getColumn(1).getString(),
                           q.getColumn(3).isNull() ? std::string() : q.getColumn(3).getString(),
                           q.getColumn(2).getInt() != 0});
    }
    return columns;
}

// Makes a name usable as an SQL identifier by doubling the quotes inside it: a"b becomes "a""b".
std::string quoted(const std::string& name) {
    std::string out = "\"";
    for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

QString freeBackupName(const QString& database, const QString& suffix) {
    QString name = database + suffix;
    // Counting starts at 2: with the suffix .bak, plant.db.bak is followed by plant.db.bak.2 and
    // then plant.db.bak.3.
    for (int n = 2; QFileInfo::exists(name); ++n) name = database + suffix + QLatin1Char('.') + QString::number(n);
    return name;
}

}  // namespace

bool isSqliteDatabase(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // The header is 15 characters and a zero byte; the explicit length keeps that zero in the
    // comparison. A file shorter than 16 bytes, an empty one included, gives false.
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

DatabaseUpdate updateDatabaseSchema(const QString& sample, const QString& database, const QString& backupSuffix,
                                    bool dryRun) {
    DatabaseUpdate result;
    try {
        SQLite::Database from(sample.toStdString(), SQLite::OPEN_READONLY);
        const Schema wanted = readSchema(from);
        // Tables and columns are collected before indexes, because a new index may need a table or
        // column added in the same run.
        std::vector<std::pair<QString, std::string>> steps;  // what, statement
        {
            // This connection lives only in the inner block, so it is closed before the file is
            // copied and reopened.
            SQLite::Database to(database.toStdString(), SQLite::OPEN_READONLY);
            const Schema have = readSchema(to);
            for (const auto& [table, create] : wanted.tables) {
                if (!have.tables.count(table)) {
                    steps.emplace_back(QStringLiteral("table %1 added").arg(QString::fromStdString(table)), create);
                    continue;
                }
                std::set<std::string> present;
                for (const Column& c : columnsOf(to, table)) present.insert(lower(c.name));
                for (const Column& c : columnsOf(from, table)) {
                    if (present.count(lower(c.name))) continue;
                    // A new column takes the sample's type and default; NOT NULL only with a
                    // default, which SQLite needs to give the rows already there a value.
                    std::string statement = "ALTER TABLE " + quoted(table) + " ADD COLUMN " + quoted(c.name);
                    if (!c.type.empty()) statement += " " + c.type;
                    if (!c.defaultValue.empty()) statement += " DEFAULT " + c.defaultValue;
                    if (c.notNull && !c.defaultValue.empty()) statement += " NOT NULL";
                    // For a column Stufe INTEGER NOT NULL DEFAULT 0 in table rezept, the statement
                    // is ALTER TABLE "rezept" ADD COLUMN "Stufe" INTEGER DEFAULT 0 NOT NULL.
                    steps.emplace_back(QStringLiteral("column %1.%2 added")
                                           .arg(QString::fromStdString(table), QString::fromStdString(c.name)),
                                       statement);
                }
            }
            for (const auto& [index, create] : wanted.indexes) {
                // Only the name counts: an index of the same name with another definition is left
                // alone.
                if (have.indexes.count(index)) continue;
                steps.emplace_back(QStringLiteral("index %1 added").arg(QString::fromStdString(index)), create);
            }
        }
        for (const auto& step : steps) result.changes << step.first;
        // Leaving here means that a run with nothing to do makes no backup, and a dry run still
        // returns its list.
        if (steps.empty() || dryRun) return result;

        result.backup = freeBackupName(database, backupSuffix);
        if (!QFile::copy(database, result.backup)) {
            result.error = QStringLiteral("no backup could be written to %1: nothing changed").arg(result.backup);
            result.backup.clear();
            result.changes.clear();
            return result;
        }
        SQLite::Database to(database.toStdString(), SQLite::OPEN_READWRITE);
        // If a statement throws, the transaction's destructor rolls back the steps already run,
        // since commit was not reached.
        SQLite::Transaction transaction(to);
        for (const auto& step : steps) to.exec(step.second);
        transaction.commit();
    } catch (const std::exception& e) {
        result.error = QStringLiteral("%1: nothing changed").arg(QString::fromUtf8(e.what()));
        result.changes.clear();
    }
    return result;
}
