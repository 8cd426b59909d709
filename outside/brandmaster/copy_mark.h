#pragma once
// What a panel's working copy ("Parameter\Brand.mdb") keeps of the brand master: the master's
// version of the list that it holds, and when it took it, in table BrandMasterCopy of the same
// file, so that the list and its version are read from one file. The panel's brand list and
// tessaro-admin's import both keep it.
#include <QDateTime>
#include <QString>

class Database;

namespace brand_master {

struct CopyMark {
    qint64 version = 0;  // 0: never taken from the master
    QDateTime takenAt;   // invalid: never
};

// The mark of `group` in the brand database `fileName` (full name); none when it has none or
// cannot be read.
CopyMark readCopyMark(const QString& fileName, const QString& group);
// Notes that the copy now holds `version` of the group's list, taken now. Raises a Failure.
void writeCopyMark(const QString& fileName, const QString& group, qint64 version);
// The same on an open database, inside the caller's transaction (the list's write-back).
void writeCopyMark(Database& db, const QString& group, qint64 version);

}  // namespace brand_master
