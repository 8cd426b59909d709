#pragma once
// The plant's brand master on PostgreSQL: one versioned brand list per group of panels, and one
// change log of every panel. A panel keeps its own "Parameter\Brand.mdb" as a working copy
// (selection/master_copy.h); this file is the master's side of it, on one connection.
//
// The list's version grows by one with every write. A write names the version that it started
// from and is refused, with nothing changed, when the list has moved on since (another panel
// wrote it meanwhile): no panel overwrites another's change without a word. Every write
// notifies channel kChannel with the group's name, so that the other panels fetch the list at
// once.
//
// The schema (master_schema.cpp) gives panels a role that reads the list, appends to the log
// and changes the list only through the versioned write; administrators get a role of their
// own for imports.
#include "outside/brandmaster/pg_connection.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

namespace brand_master {

inline const QString kChannel = QStringLiteral("tessaro_brands");

struct MasterBrand {
    QString shortName, longName, company, code;
    bool operator==(const MasterBrand&) const = default;
};

struct MasterList {
    qint64 version = 0;  // 0: the group has no list yet (an empty one)
    QDateTime changedAt;
    QString changedBy;
    std::vector<MasterBrand> brands;  // in list order
};

// Connects with the settings' login (the password from PasswordFile, read by the plant link's
// owner-only rule). Raises masterFailure with the reason.
std::unique_ptr<PgConnection> connectMaster(const MasterSettings& settings);

// The list of a group, in one snapshot.
MasterList fetchList(PgConnection& db, const QString& group);
// Only the list's version (cheap: a panel asks before it fetches).
qint64 listVersion(PgConnection& db, const QString& group);

struct WriteResult {
    bool stored = false;  // false: the list had moved on, nothing changed
    qint64 version = 0;   // the new version, or the current one when refused
};
// Replaces the group's list when its version is still `baseVersion`.
WriteResult writeList(PgConnection& db, const QString& group, qint64 baseVersion, const std::vector<MasterBrand>& brands,
                      const QString& by);

// Starts listening for changed lists (PgConnection::takeNotifications(kChannel)).
void listen(PgConnection& db);

// --- the plant's change log -----------------------------------------------------------------
// One record of a panel's log, with the panel's own record number in its log file: the master
// keeps each (panel, log, number) once, whatever is sent again after an outage or a kill. The
// log names its file (a log set aside and started anew numbers from 1 again).
struct MasterLogRecord {
    QString panel;
    QString logId;
    qint64 number = 0;
    QString at, what, value, oldValue, newValue, reported;
    int machine = 0, level = 0;
    std::optional<bool> sent, taken;
};
// The highest record number of `panel`'s log `logId` that the master holds (0: none).
qint64 lastRecordNumber(PgConnection& db, const QString& panel, const QString& logId);
// Appends the records in one transaction; records the master has already are passed over.
void appendRecords(PgConnection& db, const std::vector<MasterLogRecord>& records);
// The plant's records, oldest first, at or after `since` (ISO text; empty: all).
std::vector<MasterLogRecord> readRecords(PgConnection& db, const QString& since, const QString& what);

}  // namespace brand_master
