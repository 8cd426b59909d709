/*
 * Copies the rows of a local SQLite change log to the master in ascending id order, resuming after
 * the highest number the master reports for this panel and log identity. The identity is read from
 * the log file itself, or made there, before the master is asked, because the answer depends on
 * it. No progress is stored locally: each run takes its starting point from the master and then
 * moves it forward batch by batch.
 */
#include "settings/log_shipping.h"

#include "outside/brandmaster/brand_master.h"
#include "outside/database/database.h"

#include <QFileInfo>
#include <QUuid>

namespace log_shipping {

namespace {

using brand_master::MasterLogRecord;

// The log file's identity, made at its first shipment.
QString logIdentity(Database& db, bool renew) {
    QString id;
    db.transaction([&] {
        db.execute("CREATE TABLE IF NOT EXISTS ChangeLogMaster (log_id TEXT NOT NULL)");
        if (!renew)
            db.query("SELECT log_id FROM ChangeLogMaster", {}, [&](const DatabaseRow& row) { id = row.value(0).toString(); });
        // Empty both when no identity is stored yet and when `renew` skipped the query, so one
        // path serves both. The DELETE before the INSERT leaves a single row, and the transaction
        // keeps the old identity if the replacement fails.
        if (id.isEmpty()) {
            id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            db.execute("DELETE FROM ChangeLogMaster");
            db.execute("INSERT INTO ChangeLogMaster (log_id) VALUES (?)", {Variant(id)});
        }
    });
    return id;
}

qint64 lastLocalNumber(Database& db) {
    qint64 last = 0;
    // coalesce turns the NULL that max gives for an empty table into 0, so an emptied log compares
    // as lower than anything shipped.
    db.query("SELECT CAST(coalesce(max(id), 0) AS TEXT) FROM ChangeLog", {},
             [&](const DatabaseRow& row) { last = row.value(0).toString().toLongLong(); });
    return last;
}

// Keeps an unset column apart from a stored 0: NULL or empty gives nullopt, 0 gives false, any
// other number true.
std::optional<bool> flag(const Variant& v) {
    if (v.isNull() || v.isEmpty()) return std::nullopt;
    return v.toDouble() != 0;
}

QString text(const Variant& v) { return v.isNull() || v.isEmpty() ? QString() : v.toString(); }

}  // namespace

int ship(const QString& fullFileName, const QString& panel, brand_master::PgConnection& master, int batch) {
    if (!QFileInfo(fullFileName).isFile()) return 0;
    Database db{fullFileName, Database::Mode::Write};
    // Checked before logIdentity, which would otherwise add its table to a file that holds no
    // change log.
    if (!db.hasTable(QStringLiteral("ChangeLog"))) return 0;
    QString logId = logIdentity(db, false);
    qint64 shipped = brand_master::lastRecordNumber(master, panel, logId);
    if (lastLocalNumber(db) < shipped) {
        // The numbers began again (every record removed, SQLite reuses the numbers): a new log.
        logId = logIdentity(db, true);
        shipped = 0;
    }
    int sent = 0;
    for (;;) {
        std::vector<MasterLogRecord> records;
        db.query("SELECT CAST(id AS TEXT), at, machine, level, what, value, old_value, new_value, sent, taken, reported "
                 "FROM ChangeLog WHERE id > ? ORDER BY id LIMIT ?",
                 {Variant(QString::number(shipped)), Variant(static_cast<int32_t>(batch))}, [&](const DatabaseRow& row) {
                     MasterLogRecord m;
                     m.panel = panel;
                     m.logId = logId;
                     m.number = row.value(0).toString().toLongLong();
                     m.at = text(row.value(1));
                     m.machine = row.value(2).isNull() ? 0 : static_cast<int>(row.value(2).toDouble());
                     m.level = row.value(3).isNull() ? 0 : static_cast<int>(row.value(3).toDouble());
                     m.what = text(row.value(4));
                     m.value = text(row.value(5));
                     m.oldValue = text(row.value(6));
                     m.newValue = text(row.value(7));
                     m.sent = flag(row.value(8));
                     m.taken = flag(row.value(9));
                     m.reported = text(row.value(10));
                     records.push_back(std::move(m));
                 });
        if (records.empty()) break;
        brand_master::appendRecords(master, records);
        // Moves on only after appendRecords has returned; the next query then starts behind the
        // last id sent, so gaps in the ids do no harm.
        shipped = records.back().number;
        sent += static_cast<int>(records.size());
        // A short batch is the last one: with 1200 new records and a batch of 500, the loop sends
        // 500, 500 and 200 and stops. With exactly 1000, a third query finds nothing and the empty
        // check ends it.
        if (static_cast<int>(records.size()) < batch) break;
    }
    return sent;
}

}  // namespace log_shipping
