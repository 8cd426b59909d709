#pragma once
// The database engine: an SQLite 3 file opened for one load or one save and closed again.
//
//   Database db{fileName, Database::Mode::Write};
//   db.transaction([&] {
//       db.execute("UPDATE PRESET_DEFS SET Max = ? WHERE rowid = ?", {Variant(12.5), Variant(rowid)});
//   });
//   db.query("SELECT rowid, * FROM PRESET_DEFS", {}, [&](const DatabaseRow& row) { ... });
//
// Rules of use:
//   - SQL text is fixed in the code (string literals); every value goes in as a bound
//     parameter. No SQL is ever put together from a value.
//   - Every engine error becomes a Failure: number = sqliteFailureBase + SQLite's primary
//     result code (so that they never collide with the runtime's numbers 5 to 94), the
//     description names the file and carries SQLite's message, the source is "SQLite".
//   - A database locked by another connection is waited for up to the busy timeout, then
//     reported (SQLITE_BUSY, number sqliteFailureBase + 5).
//   - The file must exist: opening never creates one (a missing file, or an empty name, is a
//     Failure with sqliteCantOpenFailure).
//   - Each statement is prepared once per connection and kept for its next use (a store runs
//     the same few statements, and savepoints, once or more per row); a statement that is
//     still running (one used again from a query's row) gets a fresh one beside it.
#include "values/failure.h"
#include "values/variant.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace SQLite {
class Database;
class Statement;
}

// A rowid as a bound value: a Long where it fits, else its decimal text, which the rowid's
// integer affinity compares as the exact 64-bit number (a Double would merge rowids beyond
// 2^53). Read rowids back exactly with "CAST(rowid AS TEXT)".
inline Variant rowidParameter(int64_t rowid) {
    if (rowid >= INT32_MIN && rowid <= INT32_MAX) return Variant(static_cast<int32_t>(rowid));
    return Variant(QString::number(rowid));
}

// Failure numbers of the database engine: this base plus SQLite's primary result code.
inline constexpr int32_t sqliteFailureBase = 30000;
inline constexpr int32_t sqliteBusyFailure = sqliteFailureBase + 5;       // SQLITE_BUSY
inline constexpr int32_t sqliteCantOpenFailure = sqliteFailureBase + 14;  // SQLITE_CANTOPEN
inline constexpr int32_t sqliteNotADbFailure = sqliteFailureBase + 26;    // SQLITE_NOTADB
inline constexpr int32_t sqliteErrorFailure = sqliteFailureBase + 1;      // SQLITE_ERROR (no such table …)

// What a change refused by the table refused, by the engine's extended result code:
//   Row   - the row as a whole: a UNIQUE or primary key, a trigger, a foreign key (and any
//           other constraint that is not about one value);
//   Value - one value: a CHECK, NOT NULL, a type or a size that the column refuses;
//   None  - not a refusal (a lock, a full disk, an I/O error, a missing table …).
enum class Refusal { None, Row, Value };
Refusal refusalOf(const Failure& failure);
// A change of one row that the table passed over without an error (a conflict clause of
// IGNORE, a trigger's RAISE(IGNORE)): a refusal of the row (Refusal::Row) to report.
Failure ignoredChangeFailure();
// Whether a row was refused for a UNIQUE or primary key that another row holds.
bool refusedForKey(const Failure& failure);
// The engine's own message of a database failure (a trigger's RAISE text, "UNIQUE constraint
// failed: Brand.BrandCode"), without the file name that the description starts with.
QString engineMessage(const Failure& failure);

// One result row. Values: NULL is Variant::null(), INTEGER a Long when it fits 32 bits and a
// Double otherwise, REAL a Double, TEXT a String (UTF-8), BLOB a one-dimensional array of Bytes.
// A row that a query hands to its callback converts a column only when it is first asked for
// (a reader that keeps 100 of 1,000 rows, or some of the columns, converts only those); a
// copy of the row converts every column, so that it holds its values after the query moved on.
class DatabaseRow {
public:
    DatabaseRow(std::shared_ptr<const QStringList> names, std::vector<Variant> values)
        : names_(std::move(names)), values_(std::move(values)), converted_(values_.size(), true) {}
    DatabaseRow(const DatabaseRow& other);
    DatabaseRow& operator=(const DatabaseRow& other);

    int columnCount() const { return static_cast<int>(values_.size()); }
    // The value of a column by position (0-based) or by name (exact, then without regard to
    // letter case, as SQLite matches column names). An unknown column raises Failure 3265
    // ("Item not found in this collection"), as a field looked up by a wrong name does.
    const Variant& value(int column) const;
    const Variant& value(const QString& name) const;
    bool has(const QString& name) const { return indexOf(name) >= 0; }
    // The value of a column as text into `text`, or false for NULL (`text` left as it was): a
    // TEXT column's characters straight from the row, with no Variant made on the way (a
    // reader of many rows of texts); any other column as value(column).toString() gives it.
    bool textOf(int column, QString& text) const;

private:
    friend class Database;
    // The row on which `statement` stands, its columns converted on demand.
    DatabaseRow(std::shared_ptr<const QStringList> names, const SQLite::Statement* statement, int columns);
    void nextRow();  // the statement stepped on: nothing converted yet
    const Variant& at(int column) const;
    int indexOf(const QString& name) const;
    std::shared_ptr<const QStringList> names_;
    mutable std::vector<Variant> values_;
    mutable std::vector<bool> converted_;
    const SQLite::Statement* statement_ = nullptr;  // null once every value is held
};

// How long a load or a save waits for a database that another connection has locked, before
// it reports SQLITE_BUSY. Module-wide; defaultBusyTimeoutMs unless set (tests shorten it).
int databaseBusyTimeoutMs();
void setDatabaseBusyTimeoutMs(int milliseconds);

class Database {
public:
    enum class Mode { Read, Write };
    static constexpr int defaultBusyTimeoutMs = 2000;

    // Opens an existing file with a bounded busy timeout (a negative one means the module-wide
    // setting above). Mode::Read refuses every change; it still rolls back the journal that a
    // save cut short by a crash left, so that the load sees the table as it was before it.
    Database(const QString& fileName, Mode mode, int busyTimeoutMs = -1);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs a statement that yields rows; `row` is called for each, in the order of the query.
    // A failure of `row` stops the query and passes to the caller.
    void query(const char* sql, const std::vector<Variant>& parameters,
               const std::function<void(const DatabaseRow&)>& row);
    // Runs a statement without rows; returns the number of rows it changed.
    int execute(const char* sql, const std::vector<Variant>& parameters = {});
    // Runs `body` in one transaction that takes the write lock up front (BEGIN IMMEDIATE, so a
    // second writer waits at the start, not half-way through). Commits when `body` returns;
    // any failure rolls everything back and passes on. Nothing of a failed body is kept.
    void transaction(const std::function<void()>& body);
    // Runs `body` inside a savepoint of the open transaction, as one change: a failure undoes
    // what `body` changed and passes on, and the transaction goes on (unless the failure ended
    // it, which inTransaction() tells).
    void savepoint(const std::function<void()>& body);
    // Whether the file holds a table of this name (tests and the admin tool).
    bool hasTable(const QString& table);
    int64_t lastInsertRowid() const;
    // Whether a transaction is open. SQLite ends one by itself after some errors (a full disk,
    // an I/O error); a caller that goes on after a failed statement checks this first.
    bool inTransaction() const;

    const QString& fileName() const { return fileName_; }

private:
    class Use;
    struct Statements;
    [[noreturn]] void fail(const std::exception& error) const;
    QString fileName_;
    std::unique_ptr<SQLite::Database> db_;
    // After db_: the kept statements are finalized before the connection closes.
    std::unique_ptr<Statements> statements_;
};
