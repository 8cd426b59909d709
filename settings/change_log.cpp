#include "settings/change_log.h"

#include "common/error_reporting.h"
#include "outside/components.h"
#include "outside/files/file_service.h"
#include "settings/change_log_held.h"
#include "settings/ini_profile.h"

#include <QFile>

#include <QSysInfo>
#include <QTimeZone>
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <deque>
#include <memory>
#include <mutex>

namespace change_log {
namespace {

// SQL fixed here; every value goes in bound.
#define TESSARO_LOG_COLUMNS                                                                          \
    "ChangeLog ("                                                                                  \
    " id INTEGER PRIMARY KEY,"                                                                     \
    " at TEXT NOT NULL," /* formatTime: sorts as text in time order */                             \
    " panel TEXT, machine INTEGER, level INTEGER, what TEXT, value TEXT,"                          \
    " old_value TEXT, new_value TEXT, sent INTEGER, taken INTEGER, reported TEXT)"
#define TESSARO_LOG_INSERT                                                                           \
    "ChangeLog (at, panel, machine, level, what, value, old_value, new_value, sent, taken, reported)" \
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
// The table after "CREATE TABLE IF NOT EXISTS [schema.]", the insert after "INSERT INTO".
constexpr const char* createTableBody = TESSARO_LOG_COLUMNS;
constexpr const char* insertBody = TESSARO_LOG_INSERT;
constexpr const char* createTable =
    "CREATE TABLE IF NOT EXISTS " TESSARO_LOG_COLUMNS ";"
    "CREATE INDEX IF NOT EXISTS ChangeLog_at ON ChangeLog (at);";
constexpr const char* insertRecord = "INSERT INTO " TESSARO_LOG_INSERT;
#undef TESSARO_LOG_COLUMNS
#undef TESSARO_LOG_INSERT
constexpr const char* deleteOlder = "DELETE FROM ChangeLog WHERE at < ?";
// The journals of held records that the log has taken, so that a stop between the commit and
// the emptying of a journal does not write its records twice.
constexpr const char* createReplayed = "CREATE TABLE IF NOT EXISTS ChangeLogReplayed (journal TEXT PRIMARY KEY, at TEXT);";
constexpr const char* selectReplayed = "SELECT 1 FROM ChangeLogReplayed WHERE journal = ?";
constexpr const char* insertReplayed = "INSERT INTO ChangeLogReplayed (journal, at) VALUES (?, ?)";
constexpr const char* deleteOlderReplayed = "DELETE FROM ChangeLogReplayed WHERE at < ?";
constexpr const char* selectRecords =
    "SELECT at, panel, machine, level, what, value, old_value, new_value, sent, taken, reported FROM ChangeLog"
    " WHERE (?1 IS NULL OR at >= ?1) AND (?2 IS NULL OR what = ?2) ORDER BY at, id";

// A write that waits longer than this for a reader (an export, say) gives up: the record is
// held back and goes out with the next one.
constexpr int busyTimeoutMs = 200;
// What is held back while the file cannot be written; beyond it the oldest go first.
constexpr std::size_t heldBackCapacity = 1000;

struct Settings {
    bool read = false;
    int keepDays = kDefaultKeepDays;
    QString panel;
};

struct State {
    Settings settings;
    std::deque<Record> pending;
    bool reported = false;     // the failure has been reported since the last good write
    QDateTime lastPruned;      // invalid: not pruned yet in this process
    int journalled = 0;        // records this process put into the journal since the last good write
    bool reportedDurable = false;  // the report said the records are kept in the journal
    bool memoryReported = false;   // the journal's failure has been reported since
    int dropped = 0;           // records lost beyond the held-back capacity
    bool droppedReported = false;  // the first loss has been reported since the last good write
    std::mutex mutex;          // one append at a time (the panel's and a helper thread's)
};

State& state() {
    static State s;
    return s;
}

const Settings& settings() {
    Settings& s = state().settings;
    if (s.read) return s;
    // Set before loading, so the entries are tried once and then kept, even if loading fails;
    // reset() makes the next call read them again.
    s.read = true;
    // Read silently: a panel without these entries uses the defaults.
    silently([&] {
        const QString program = QStringLiteral("Parameter\\Program.ini");
        bool ok = false;
        const int days = LoadIniString(QStringLiteral("ChangeLog"), QStringLiteral("KeepDays"), program, true, false).toInt(&ok);
        // A text that is not a number, or a negative one, leaves the default. Zero is accepted and
        // turns pruning off in writePending.
        if (ok && days >= 0) s.keepDays = days;
        s.panel = LoadIniString(QStringLiteral("ChangeLog"), QStringLiteral("Panel"), program, true, false).trimmed();
    });
    if (s.panel.isEmpty()) s.panel = QSysInfo::machineHostName();
    return s;
}

void bindText(SQLite::Statement& st, int index, const QString& text) { st.bind(index, text.toStdString()); }

// An absent flag is stored as NULL and not as 0, so that flagOf can tell "not known" from "no"
// when reading back.
void bindFlag(SQLite::Statement& st, int index, const std::optional<bool>& flag) {
    if (flag) {
        st.bind(index, *flag ? 1 : 0);
    } else {
        st.bind(index);  // NULL: not known
    }
}

std::optional<bool> flagOf(const SQLite::Column& c) {
    if (c.isNull()) return std::nullopt;
    return c.getInt() != 0;
}

QString textOf(const SQLite::Column& c) { return QString::fromStdString(c.getString()); }

void insertAll(SQLite::Statement& insert, const std::vector<Record>& records) {
    for (const Record& r : records) {
        insert.reset();
        insert.clearBindings();
        bindText(insert, 1, formatTime(r.when));
        bindText(insert, 2, r.panel);
        insert.bind(3, r.machine);
        insert.bind(4, r.level);
        bindText(insert, 5, r.what);
        bindText(insert, 6, r.value);
        bindText(insert, 7, r.oldValue);
        bindText(insert, 8, r.newValue);
        bindFlag(insert, 9, r.sent);
        bindFlag(insert, 10, r.taken);
        bindText(insert, 11, r.reported);
        insert.exec();
    }
}

// Writes the journal's records (unless the log took that journal already: a stop between the
// commit and the emptying of the journal), then those held in memory, in one transaction, and
// removes what is too old (once a day).
void writeHeld(const QString& fileName, const held::Journal::Contents& journal) {
    State& s = state();
    SQLite::Database db(fileName.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, busyTimeoutMs);
    db.exec(createTable);
    db.exec(createReplayed);
    SQLite::Transaction transaction(db);
    SQLite::Statement insert(db, insertRecord);
    if (!journal.id.isEmpty()) {
        SQLite::Statement taken(db, selectReplayed);
        taken.bind(1, journal.id.toStdString());
        if (!taken.executeStep()) {
            insertAll(insert, journal.records);
            SQLite::Statement mark(db, insertReplayed);
            mark.bind(1, journal.id.toStdString());
            bindText(mark, 2, formatTime(QDateTime::currentDateTimeUtc()));
            mark.exec();
        }
    }
    insertAll(insert, std::vector<Record>(s.pending.cbegin(), s.pending.cend()));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const int keepDays = settings().keepDays;
    if (keepDays > 0 && (!s.lastPruned.isValid() || s.lastPruned.secsTo(now) >= 24 * 3600)) {
        SQLite::Statement prune(db, deleteOlder);
        bindText(prune, 1, formatTime(now.addDays(-keepDays)));
        prune.exec();
        SQLite::Statement pruneReplayed(db, deleteOlderReplayed);
        bindText(pruneReplayed, 1, formatTime(now.addDays(-keepDays)));
        pruneReplayed.exec();
        s.lastPruned = now;
    }
    transaction.commit();
}

bool damaged(const SQLite::Exception& e) {
    const int code = e.getErrorCode() & 0xFF;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// Moves a damaged log (with SQLite's files beside it, whose journal would otherwise be rolled
// into the new log) to "<log>.damaged-<time>", so that a new log can start. Returns the new name,
// empty when it could not be moved.
QString setAside(const QString& fileName) {
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));
    const QString aside = fileName + QStringLiteral(".damaged-") + stamp;
    if (!QFile::rename(fileName, aside)) return {};
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const QString companion = fileName + QLatin1String(suffix);
        if (QFile::exists(companion)) QFile::rename(companion, aside + QLatin1String(suffix));
    }
    return aside;
}

void reportSetAside(const QString& aside, const QString& why) {
    Procedure{QStringLiteral("ChangeLog")}.report(
        Failure(30000 + SQLITE_CORRUPT,
                aside.isEmpty()
                    ? QStringLiteral("The change log '%1' is damaged (%2) and can not be set aside").arg(kFile, why)
                    : QStringLiteral("The change log '%1' is damaged (%2): it is kept as '%3' and a new log is started")
                          .arg(kFile, why, aside),
                QStringLiteral("ChangeLog")));
}

// The journal's and memory's records into the log, a damaged log set aside once on the way.
// Throws when the log cannot take them.
void replay(const QString& fileName, const held::Journal::Contents& journal) {
    try {
        writeHeld(fileName, journal);
    } catch (const SQLite::Exception& e) {
        if (!damaged(e)) throw;
        const QString aside = setAside(fileName);
        reportSetAside(aside, QString::fromUtf8(e.what()));
        if (aside.isEmpty()) throw;
        writeHeld(fileName, journal);
    }
}

// Keeps what the log did not take: in the journal when it can be written, else in memory (the
// latest heldBackCapacity). Reports the outage once, and the first loss.
void hold(const QString& fileName, held::Journal* journal, const Failure& why) {
    State& s = state();
    bool durable = false;
    if (!s.pending.empty() && !fileName.isEmpty()) {
        std::unique_ptr<held::Journal> created;
        held::Journal* target = journal;
        if (!target || !target->open()) {
            created = std::make_unique<held::Journal>(held::journalOf(fileName), true);
            target = created.get();
        }
        const std::vector<Record> records(s.pending.cbegin(), s.pending.cend());
        if (target->append(records)) {
            s.journalled += static_cast<int>(records.size());
            s.pending.clear();
            durable = true;
        }
    }
    while (s.pending.size() > heldBackCapacity) {
        s.pending.pop_front();
        ++s.dropped;
    }
    if (!s.reported) {
        s.reported = true;
        s.reportedDurable = durable || s.pending.empty();
        // Reported once until the log can be written again; the write it records goes on.
        const QString kept = durable || s.pending.empty()
                                 ? QStringLiteral("their records are kept in '%1' until the log can be written")
                                       .arg(kFile + QStringLiteral(".held"))
                                 : QStringLiteral("their records are kept in memory until the log can be written, "
                                                  "and lost if the panel stops before");
        Procedure{QStringLiteral("ChangeLog")}.report(
            Failure(why.number(),
                    QStringLiteral("The change log '%1' can not be written; the values are written all the same and %2: %3")
                        .arg(kFile, kept, why.description()),
                    why.source()));
    }
    if (!durable && !s.pending.empty() && !s.memoryReported) {
        // The first report may have promised the journal: say once that it failed too.
        s.memoryReported = true;
        if (s.reportedDurable) {
            Procedure{QStringLiteral("ChangeLog")}.report(
                Failure(why.number(),
                        QStringLiteral("The change log's held records can not be kept in '%1' either: the newest are "
                                       "kept in memory only until the log can be written")
                            .arg(kFile + QStringLiteral(".held")),
                        QStringLiteral("ChangeLog")));
        }
    }
    if (s.dropped > 0 && !s.droppedReported) {
        // The report above promised to keep the records: say once that some are lost.
        s.droppedReported = true;
        Procedure{QStringLiteral("ChangeLog")}.report(
            Failure(why.number(),
                    QStringLiteral("The change log '%1' can still not be written and keeps at most %2 records "
                                   "until it can: the oldest records are lost")
                        .arg(kFile)
                        .arg(heldBackCapacity),
                    QStringLiteral("ChangeLog")));
    }
}

}  // namespace

bool append(Record record) {
    std::vector<Record> records;
    records.push_back(std::move(record));
    return append(std::move(records));
}

bool append(std::vector<Record> records) {
    State& s = state();
    const std::lock_guard<std::mutex> guard(s.mutex);
    QString fileName;
    try {
        for (Record& record : records) {
            if (!record.when.isValid()) record.when = QDateTime::currentDateTimeUtc();
            if (record.panel.isEmpty()) record.panel = settings().panel;
            s.pending.push_back(std::move(record));
        }
        fileName = sharedFileService().ResolveFileName(kFile);
    } catch (...) {
        // No file to write or hold anything in: the records stay in memory.
        hold(QString(), nullptr, asFailure(std::current_exception()));
        return false;
    }
    // The journal is opened only where it exists: a log that never failed has none.
    held::Journal journal(held::journalOf(fileName), false);
    const held::Journal::Contents contents = journal.read();
    if (s.pending.empty() && contents.id.isEmpty()) return true;
    try {
        replay(fileName, contents);
        if (journal.open() && !contents.id.isEmpty()) journal.clear();
        s.pending.clear();
        s.journalled = 0;
        s.reported = false;
        s.reportedDurable = false;
        s.memoryReported = false;
        s.dropped = 0;
        s.droppedReported = false;
        return true;
    } catch (...) {
        hold(fileName, &journal, asFailure(std::current_exception()));
        return false;
    }
}

bool replayHeld() { return append(std::vector<Record>{}); }

QString openForRecord(QString& why) {
    State& s = state();
    const std::lock_guard<std::mutex> guard(s.mutex);
    try {
        const QString fileName = sharedFileService().ResolveFileName(kFile);
        held::Journal journal(held::journalOf(fileName), false);
        const held::Journal::Contents contents = journal.read();
        replay(fileName, contents);
        if (journal.open() && !contents.id.isEmpty()) journal.clear();
        s.pending.clear();
        s.journalled = 0;
        s.reported = s.reportedDurable = s.memoryReported = s.droppedReported = false;
        s.dropped = 0;
        return fileName;
    } catch (...) {
        why = asFailure(std::current_exception()).description();
        return {};
    }
}

std::vector<Statement> recordStatements(const QString& schema, Record r) {
    if (!r.when.isValid()) r.when = QDateTime::currentDateTimeUtc();
    if (r.panel.isEmpty()) r.panel = settings().panel;
    const std::string prefix = schema.toStdString() + ".";
    const auto flag = [](const std::optional<bool>& f) { return f ? Variant(static_cast<int32_t>(*f ? 1 : 0)) : Variant::null(); };
    std::vector<Statement> out;
    out.push_back({"CREATE TABLE IF NOT EXISTS " + prefix + std::string(createTableBody), {}});
    out.push_back({"CREATE INDEX IF NOT EXISTS " + prefix + "ChangeLog_at ON ChangeLog (at)", {}});
    out.push_back({"INSERT INTO " + prefix + std::string(insertBody),
                   {Variant(formatTime(r.when)), Variant(r.panel), Variant(static_cast<int32_t>(r.machine)),
                    Variant(static_cast<int32_t>(r.level)), Variant(r.what), Variant(r.value), Variant(r.oldValue),
                    Variant(r.newValue), flag(r.sent), flag(r.taken), Variant(r.reported)}});
    return out;
}

std::vector<Record> read(const QString& fullFileName, const std::optional<QDateTime>& since, const QString& whatFilter) {
    std::vector<Record> records;
    try {
        std::unique_ptr<SQLite::Database> opened;
        std::unique_ptr<SQLite::Statement> prepared;
        try {
            opened = std::make_unique<SQLite::Database>(fullFileName.toStdString(), SQLite::OPEN_READONLY, busyTimeoutMs * 10);
            prepared = std::make_unique<SQLite::Statement>(*opened, selectRecords);
        } catch (const SQLite::Exception& e) {
            // A writer stopped inside its transaction left a journal that only a connection
            // allowed to write can roll back.
            if ((e.getErrorCode() & 0xFF) != SQLITE_READONLY) throw;
            prepared.reset();
            opened = std::make_unique<SQLite::Database>(fullFileName.toStdString(), SQLite::OPEN_READWRITE, busyTimeoutMs * 10);
            prepared = std::make_unique<SQLite::Statement>(*opened, selectRecords);
        }
        SQLite::Statement& query = *prepared;
        if (since) bindText(query, 1, formatTime(*since));
        if (!whatFilter.isEmpty()) bindText(query, 2, whatFilter);
        while (query.executeStep()) {
            Record r;
            r.when = parseTime(textOf(query.getColumn(0)));
            r.panel = textOf(query.getColumn(1));
            r.machine = query.getColumn(2).getInt();
            r.level = query.getColumn(3).getInt();
            r.what = textOf(query.getColumn(4));
            r.value = textOf(query.getColumn(5));
            r.oldValue = textOf(query.getColumn(6));
            r.newValue = textOf(query.getColumn(7));
            r.sent = flagOf(query.getColumn(8));
            r.taken = flagOf(query.getColumn(9));
            r.reported = textOf(query.getColumn(10));
            records.push_back(std::move(r));
        }
    } catch (const SQLite::Exception& e) {
        throw Failure(30000 + (e.getErrorCode() & 0xFF),
                      QStringLiteral("Change log '%1': %2").arg(fullFileName, QString::fromUtf8(e.what())),
                      QStringLiteral("SQLite"));
    }
    return records;
}

// Every part has a fixed width and the time is always UTC, which lets the SQL compare and sort the
// texts as times. For example, 14:05 at two hours ahead of UTC is written as 12:05.
QString formatTime(const QDateTime& when) {
    return when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

// Accepts a time with or without milliseconds, or a date alone, which means the start of that day
// in local time. A text without a zone is also taken as local. An unreadable text gives an invalid
// QDateTime and no exception.
QDateTime parseTime(const QString& text) {
    const QString t = text.trimmed();
    QDateTime when = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!when.isValid()) when = QDateTime::fromString(t, Qt::ISODate);
    if (!when.isValid()) {
        const QDate date = QDate::fromString(t, Qt::ISODate);
        if (date.isValid()) when = date.startOfDay();
    }
    return when.isValid() ? when.toUTC() : QDateTime();
}

int heldBack() { return static_cast<int>(state().pending.size()) + state().journalled; }

int heldInMemory() { return static_cast<int>(state().pending.size()); }

void reset() {
    State& s = state();
    const std::lock_guard<std::mutex> guard(s.mutex);
    s.settings = Settings{};
    s.pending.clear();
    s.journalled = 0;
    s.reported = s.reportedDurable = s.memoryReported = false;
    s.lastPruned = QDateTime();
    s.dropped = 0;
    s.droppedReported = false;
}

}  // namespace change_log
