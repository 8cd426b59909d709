#include "outside/database/database.h"

#include "values/failure.h"

#include <QFile>
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <string_view>
#include <string>
#include <unordered_map>

namespace {

const QString engineSource = QStringLiteral("SQLite");

Failure itemNotFound(const QString& name) {
    return {3265, QStringLiteral("Item '%1' not found in this collection").arg(name), engineSource};
}

void bindValue(SQLite::Statement& statement, int index, const Variant& value) {
    switch (value.kind()) {
    case Variant::Kind::Empty:
    case Variant::Kind::Null: statement.bind(index); break;
    case Variant::Kind::Integer:
    case Variant::Kind::Long:
    case Variant::Kind::Byte:
    case Variant::Kind::Boolean: statement.bind(index, value.toLong()); break;
    case Variant::Kind::Single:
    case Variant::Kind::Double: statement.bind(index, value.toDouble()); break;
    case Variant::Kind::String: statement.bind(index, value.toString().toStdString()); break;
    case Variant::Kind::Array: {
        std::string bytes;
        for (const auto& item : value.array().items()) bytes.push_back(static_cast<char>(item.toByte()));
        statement.bind(index, bytes.data(), static_cast<int>(bytes.size()));
        break;
    }
    case Variant::Kind::Other: throw Failure::typeMismatch();
    }
}

Variant columnValue(const SQLite::Column& column) {
    switch (column.getType()) {
    case SQLITE_INTEGER: {
        const int64_t v = column.getInt64();
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
            return Variant(static_cast<int32_t>(v));
        }
        return Variant(static_cast<double>(v));
    }
    case SQLITE_FLOAT: return Variant(column.getDouble());
    case SQLITE_TEXT: return Variant(QString::fromUtf8(column.getText(), column.getBytes()));
    case SQLITE_BLOB: {
        const auto* data = static_cast<const uint8_t*>(column.getBlob());
        std::vector<Variant> bytes;
        for (int i = 0; i < column.getBytes(); ++i) bytes.emplace_back(data[i]);
        return Variant(VariantArray::ofValues(std::move(bytes)));
    }
    default: return Variant::null();
    }
}

void bindAll(SQLite::Statement& statement, const std::vector<Variant>& parameters) {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        bindValue(statement, static_cast<int>(i) + 1, parameters[i]);
    }
}

int& busyTimeoutSetting() {
    static int milliseconds = Database::defaultBusyTimeoutMs;
    return milliseconds;
}

}  // namespace

// The statements prepared on one connection, by their SQL text (looked up without a copy).
struct Database::Statements {
    struct Kept {
        std::unique_ptr<SQLite::Statement> statement;
        bool inUse = false;
        std::size_t bound = 0;  // parameters bound since the bindings were last cleared
    };
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, Kept, TextHash, std::equal_to<>> bySql;
};

// One use of a statement with its parameters bound: the connection's kept one, reset when the
// use ends (however it ends, so that no statement stays running and holds its table), or a
// statement of its own while the kept one is still running. A parameter that this use does
// not bind is NULL, as in a fresh statement.
class Database::Use {
public:
    Use(Statements& statements, SQLite::Database& db, const char* sql, const std::vector<Variant>& parameters) {
        auto found = statements.bySql.find(std::string_view(sql));
        if (found == statements.bySql.end()) {
            auto statement = std::make_unique<SQLite::Statement>(db, sql);
            found = statements.bySql.emplace(sql, Statements::Kept{std::move(statement)}).first;
        }
        Statements::Kept& kept = found->second;
        if (kept.inUse) {
            own_ = std::make_unique<SQLite::Statement>(db, sql);
            statement_ = own_.get();
        } else {
            kept_ = &kept;
            kept.inUse = true;
            statement_ = kept.statement.get();
            if (parameters.size() < kept.bound) statement_->clearBindings();
            kept.bound = parameters.size();
        }
        try {
            bindAll(*statement_, parameters);
        } catch (...) {
            release();  // a value that cannot be bound: the destructor of a half-made use does not run
            throw;
        }
    }
    ~Use() { release(); }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    SQLite::Statement& operator*() const { return *statement_; }

private:
    void release() {
        if (!kept_) return;
        statement_->tryReset();
        kept_->inUse = false;
        kept_ = nullptr;
    }
    Statements::Kept* kept_ = nullptr;  // elements of an unordered_map stay where they are
    std::unique_ptr<SQLite::Statement> own_;
    SQLite::Statement* statement_ = nullptr;
};

int databaseBusyTimeoutMs() { return busyTimeoutSetting(); }
void setDatabaseBusyTimeoutMs(int milliseconds) { busyTimeoutSetting() = milliseconds < 0 ? 0 : milliseconds; }

int DatabaseRow::indexOf(const QString& name) const {
    const int exact = names_->indexOf(name);
    if (exact >= 0) return exact;
    for (int i = 0; i < names_->size(); ++i) {
        if (names_->at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

DatabaseRow::DatabaseRow(std::shared_ptr<const QStringList> names, const SQLite::Statement* statement, int columns)
    : names_(std::move(names)),
      values_(static_cast<std::size_t>(columns)),
      converted_(static_cast<std::size_t>(columns), false),
      statement_(statement) {}

DatabaseRow::DatabaseRow(const DatabaseRow& other) : names_(other.names_) {
    for (int i = 0; i < other.columnCount(); ++i) other.at(i);
    values_ = other.values_;
    converted_.assign(values_.size(), true);
}

DatabaseRow& DatabaseRow::operator=(const DatabaseRow& other) {
    if (this != &other) {
        DatabaseRow copy(other);
        names_ = std::move(copy.names_);
        values_ = std::move(copy.values_);
        converted_ = std::move(copy.converted_);
        statement_ = nullptr;
    }
    return *this;
}

void DatabaseRow::nextRow() { std::fill(converted_.begin(), converted_.end(), false); }

const Variant& DatabaseRow::at(int column) const {
    const auto i = static_cast<std::size_t>(column);
    if (!converted_[i]) {
        values_[i] = columnValue(statement_->getColumn(column));
        converted_[i] = true;
    }
    return values_[i];
}

const Variant& DatabaseRow::value(int column) const {
    if (column < 0 || column >= columnCount()) throw itemNotFound(QString::number(column));
    return at(column);
}

bool DatabaseRow::textOf(int column, QString& text) const {
    if (column < 0 || column >= columnCount()) throw itemNotFound(QString::number(column));
    if (!converted_[static_cast<std::size_t>(column)]) {
        const SQLite::Column c = statement_->getColumn(column);
        const int type = c.getType();
        if (type == SQLITE_NULL) return false;
        if (type == SQLITE_TEXT) {
            text = QString::fromUtf8(c.getText(), c.getBytes());
            return true;
        }
    }
    const Variant& v = at(column);
    if (v.isNull()) return false;
    text = v.toString();
    return true;
}

const Variant& DatabaseRow::value(const QString& name) const {
    const int i = indexOf(name);
    if (i < 0) throw itemNotFound(name);
    return at(i);
}

Database::Database(const QString& fileName, Mode mode, int busyTimeoutMs)
    : fileName_(fileName), statements_(std::make_unique<Statements>()) {
    try {
        // An empty name would open a private temporary database instead of failing.
        if (fileName.isEmpty()) throw SQLite::Exception("unable to open database file", SQLITE_CANTOPEN);
        // Both modes open the file read-write (SQLite falls back to read-only for a file that
        // cannot be written): a connection opened read-only cannot roll back the journal that a
        // save cut short by a crash leaves behind, and would then fail every load until a writer
        // came along. The read mode refuses changes through query_only instead.
        db_ = std::make_unique<SQLite::Database>(QFile::encodeName(fileName).toStdString(), SQLite::OPEN_READWRITE,
                                                 busyTimeoutMs < 0 ? databaseBusyTimeoutMs() : busyTimeoutMs);
        if (mode == Mode::Read) db_->exec("PRAGMA query_only = ON");
    } catch (const std::exception& error) {
        fail(error);
    }
}

Database::~Database() {
    statements_.reset();  // every statement finalized before the connection closes
}

void Database::fail(const std::exception& error) const {
    int code = SQLITE_ERROR;
    int extended = 0;
    if (const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&error)) {
        if (sqlite->getErrorCode() > 0) code = sqlite->getErrorCode() & 0xff;
        // The extended code says which constraint refused a change; an exception made without
        // a connection has none (-1), and then only the primary code is known.
        extended = sqlite->getExtendedErrorCode() > 0 ? sqlite->getExtendedErrorCode() : code;
    }
    throw Failure(sqliteFailureBase + code,
                  QStringLiteral("Database '%1': %2").arg(fileName_, QString::fromUtf8(error.what())),
                  engineSource)
        .setDetail(extended);
}

void Database::query(const char* sql, const std::vector<Variant>& parameters,
                     const std::function<void(const DatabaseRow&)>& row) {
    try {
        const Use use(*statements_, *db_, sql, parameters);
        SQLite::Statement& statement = *use;
        auto names = std::make_shared<QStringList>();
        for (int i = 0; i < statement.getColumnCount(); ++i) {
            names->append(QString::fromUtf8(statement.getColumnName(i)));
        }
        // One row object for the whole query: each step only marks its columns unconverted.
        DatabaseRow current(std::move(names), &statement, statement.getColumnCount());
        while (statement.executeStep()) {
            current.nextRow();
            row(current);
        }
    } catch (const Failure&) {
        throw;
    } catch (const std::exception& error) {
        fail(error);
    }
}

int Database::execute(const char* sql, const std::vector<Variant>& parameters) {
    try {
        const Use use(*statements_, *db_, sql, parameters);
        SQLite::Statement& statement = *use;
        return statement.exec();
    } catch (const Failure&) {
        throw;
    } catch (const std::exception& error) {
        fail(error);
    }
}

void Database::transaction(const std::function<void()>& body) {
    execute("BEGIN IMMEDIATE");
    try {
        body();
        execute("COMMIT");
    } catch (...) {
        // A failed COMMIT may already have ended the transaction; a ROLLBACK then fails harmlessly.
        try {
            db_->exec("ROLLBACK");
        } catch (const std::exception&) {
        }
        throw;
    }
}

void Database::savepoint(const std::function<void()>& body) {
    execute("SAVEPOINT one_change");
    try {
        body();
        execute("RELEASE one_change");
    } catch (...) {
        // A refusal that ended the whole transaction took the savepoint with it; the caller
        // sees that through inTransaction().
        try {
            db_->exec("ROLLBACK TO one_change");
            db_->exec("RELEASE one_change");
        } catch (const std::exception&) {
        }
        throw;
    }
}

Refusal refusalOf(const Failure& failure) {
    switch (failure.number() - sqliteFailureBase) {
    case SQLITE_TOOBIG:
    case SQLITE_MISMATCH: return Refusal::Value;
    case SQLITE_CONSTRAINT: break;
    default: return Refusal::None;
    }
    switch (failure.detail()) {
    case SQLITE_CONSTRAINT_CHECK:
    case SQLITE_CONSTRAINT_NOTNULL:
    case SQLITE_CONSTRAINT_DATATYPE: return Refusal::Value;
    default: return Refusal::Row;  // UNIQUE, PRIMARYKEY, ROWID, FOREIGNKEY, TRIGGER and the rest
    }
}

Failure ignoredChangeFailure() {
    return Failure(sqliteFailureBase + SQLITE_CONSTRAINT,
                   QStringLiteral("the table ignores the change (a conflict clause of IGNORE or a trigger's "
                                  "RAISE(IGNORE))"),
                   engineSource);
}

bool refusedForKey(const Failure& failure) {
    return failure.number() - sqliteFailureBase == SQLITE_CONSTRAINT &&
           (failure.detail() == SQLITE_CONSTRAINT_UNIQUE || failure.detail() == SQLITE_CONSTRAINT_PRIMARYKEY);
}

QString engineMessage(const Failure& failure) {
    const QString& d = failure.description();
    const int cut = d.indexOf(QLatin1String("': "));
    return d.startsWith(QLatin1String("Database '")) && cut >= 0 ? d.mid(cut + 3) : d;
}

bool Database::hasTable(const QString& table) {
    bool found = false;
    query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE", {Variant(table)},
          [&](const DatabaseRow&) { found = true; });
    return found;
}

int64_t Database::lastInsertRowid() const { return db_->getLastInsertRowid(); }

bool Database::inTransaction() const { return sqlite3_get_autocommit(db_->getHandle()) == 0; }
