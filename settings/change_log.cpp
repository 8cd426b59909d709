/*
 * Keeps a log of changes in an SQLite table and reads it back filtered by time and kind. append()
 * completes each record, queues it in memory and tries to write the whole queue in one
 * transaction. The queue is emptied only after the commit, so records from a failed attempt go out
 * with a later call. The settings, the time of the last pruning and the failures already reported
 * live in the same process-wide state. read() opens its own read-only connection and does not see
 * records that are still queued.
 */
#include "settings/change_log.h"

#include "common/error_reporting.h"
#include "outside/components.h"
#include "outside/files/file_service.h"
#include "settings/ini_profile.h"

#include <QSysInfo>
#include <QTimeZone>
#include <SQLiteCpp/SQLiteCpp.h>

#include <deque>

namespace change_log {
namespace {

// SQL fixed here; every value goes in bound.
constexpr const char* createTable =
    "CREATE TABLE IF NOT EXISTS ChangeLog ("
    " id INTEGER PRIMARY KEY,"
    " at TEXT NOT NULL,"        // formatTime: sorts as text in time order
    " panel TEXT, machine INTEGER, level INTEGER, what TEXT, value TEXT,"
    " old_value TEXT, new_value TEXT, sent INTEGER, taken INTEGER, reported TEXT);"
    "CREATE INDEX IF NOT EXISTS ChangeLog_at ON ChangeLog (at);";
// The order of these columns must match the bind indices 1 to 11 in writePending.
constexpr const char* insertRecord =
    "INSERT INTO ChangeLog (at, panel, machine, level, what, value, old_value, new_value, sent, taken, reported)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr const char* deleteOlder = "DELETE FROM ChangeLog WHERE at < ?";
// A parameter that is left unbound is NULL and switches its condition off, so one statement serves
// all four combinations of filters. The id keeps records with the same time in the order of
// insertion.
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
    int dropped = 0;           // records lost beyond the held-back capacity
    bool droppedReported = false;  // the first loss has been reported since the last good write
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

// Writes every held-back record in one transaction, then removes what is too old (once a day).
void writePending(const QString& fileName) {
    // Any failure here leaves by exception, and the transaction then rolls back on destruction.
    // The queued records are therefore all in the table or none are, and a retry writes no
    // duplicates.
    State& s = state();
    SQLite::Database db(fileName.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, busyTimeoutMs);
    // Runs at every write; IF NOT EXISTS leaves an existing table alone and sets one up in a file
    // that was just created.
    db.exec(createTable);
    SQLite::Transaction transaction(db);
    SQLite::Statement insert(db, insertRecord);
    for (const Record& r : s.pending) {
        // An executed statement must be reset before it takes new values.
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
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const int keepDays = settings().keepDays;
    // Prunes at the first write of the process and then when at least 86400 seconds have passed.
    // With keepDays 30, records stamped more than 30 days before now are deleted.
    if (keepDays > 0 && (!s.lastPruned.isValid() || s.lastPruned.secsTo(now) >= 24 * 3600)) {
        SQLite::Statement prune(db, deleteOlder);
        bindText(prune, 1, formatTime(now.addDays(-keepDays)));
        prune.exec();
        s.lastPruned = now;
    }
    transaction.commit();
}

}  // namespace

bool append(Record record) {
    std::vector<Record> records;
    records.push_back(std::move(record));
    return append(std::move(records));
}

// True means that the queue, including records held back earlier, is in the file; false means that
// the write failed and the records wait in memory. An empty batch returns true without trying to
// write what is waiting.
bool append(std::vector<Record> records) {
    State& s = state();
    if (records.empty()) return true;
    try {
        for (Record& record : records) {
            // The time is set on queueing and not on writing, so a record that is held back keeps
            // the time at which it was handed over.
            if (!record.when.isValid()) record.when = QDateTime::currentDateTimeUtc();
            if (record.panel.isEmpty()) record.panel = settings().panel;
            s.pending.push_back(std::move(record));
            // The record that makes the queue 1001 long pushes out the oldest one, which leaves
            // 1000 and raises dropped by one.
            if (s.pending.size() > heldBackCapacity) {
                s.pending.pop_front();
                ++s.dropped;
            }
        }
        const QString fileName = sharedFileService().ResolveFileName(kFile);
        writePending(fileName);
        // Reached only when writePending returned, that is after the commit; clearing earlier
        // would lose the records of a failed write.
        s.pending.clear();
        s.reported = false;
        s.dropped = 0;
        s.droppedReported = false;
        return true;
    } catch (...) {
        // Later failures stay quiet until a good write clears the flag, so a file that stays
        // locked does not cause a report for every change.
        if (!s.reported) {
            s.reported = true;
            const Failure f = asFailure(std::current_exception());
            // Reported once until the log can be written again; the write it records goes on.
            Procedure{QStringLiteral("ChangeLog")}.report(
                Failure(f.number(),
                        QStringLiteral("The change log '%1' can not be written; the values are written all the same "
                                       "and their records are kept until the log can be written: %2")
                            .arg(kFile, f.description()),
                        f.source()));
        }
        if (s.dropped > 0 && !s.droppedReported) {
            // The report above promised to keep the records: say once that some are lost.
            s.droppedReported = true;
            Procedure{QStringLiteral("ChangeLog")}.report(
                Failure(asFailure(std::current_exception()).number(),
                        QStringLiteral("The change log '%1' can still not be written and keeps at most %2 records "
                                       "until it can: the oldest records are lost")
                            .arg(kFile)
                            .arg(heldBackCapacity),
                        QStringLiteral("ChangeLog")));
        }
        return false;
    }
}

// The start time is inclusive, and an empty whatFilter selects every kind.
std::vector<Record> read(const QString& fullFileName, const std::optional<QDateTime>& since, const QString& whatFilter) {
    std::vector<Record> records;
    try {
        // Read-only mode does not create a missing file: opening fails and reaches the caller as a
        // Failure. A busy database is waited for up to 2000 ms, against 200 ms when writing.
        SQLite::Database db(fullFileName.toStdString(), SQLite::OPEN_READONLY, busyTimeoutMs * 10);
        SQLite::Statement query(db, selectRecords);
        if (since) bindText(query, 1, formatTime(*since));
        if (!whatFilter.isEmpty()) bindText(query, 2, whatFilter);
        while (query.executeStep()) {
            Record r;
            // Columns are read by position, so these indices follow the column order in
            // selectRecords.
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
        // The low byte of an extended SQLite code is its primary code: both 5 and 261 give 30005.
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

int heldBack() { return static_cast<int>(state().pending.size()); }

// Discards the queue too, so records not yet written are lost; settings are read again at the next
// use.
void reset() { state() = State{}; }

}  // namespace change_log
