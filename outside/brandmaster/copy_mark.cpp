/*
 * Ties a brand database to the master list it holds, with one row per group in BrandMasterCopy.
 * Reading leaves version 0 when the table or the row is missing, and lets no Failure out; writing
 * passes its failures on. The overload that takes a file name opens the database and runs the
 * other one in a transaction.
 */
#include "outside/brandmaster/copy_mark.h"

#include "outside/database/database.h"

namespace brand_master {

CopyMark readCopyMark(const QString& fileName, const QString& group) {
    CopyMark mark;
    try {
        Database db{fileName, Database::Mode::Read};
        if (!db.hasTable(QStringLiteral("BrandMasterCopy"))) return mark;
        db.query("SELECT CAST(version AS TEXT), taken_at FROM BrandMasterCopy WHERE list_group = ?", {Variant(group)},
                 [&](const DatabaseRow& row) {
                     // The version travels as decimal text both ways, and toLongLong reads it over
                     // the full 64-bit range.
                     mark.version = row.value(0).toString().toLongLong();
                     mark.takenAt = QDateTime::fromString(row.value(1).toString(), Qt::ISODateWithMs);
                 });
    } catch (const Failure&) {
        // An unreadable copy holds no version: the next refresh writes it anew.
    }
    return mark;
}

void writeCopyMark(const QString& fileName, const QString& group, qint64 version) {
    Database db{fileName, Database::Mode::Write};
    db.transaction([&] { writeCopyMark(db, group, version); });
}

void writeCopyMark(Database& db, const QString& group, qint64 version) {
    {
        db.execute("CREATE TABLE IF NOT EXISTS BrandMasterCopy (list_group TEXT PRIMARY KEY, version INTEGER NOT NULL, "
                   "taken_at TEXT NOT NULL)");
        // The group is the primary key, so a second mark for it replaces version and time instead
        // of adding a row.
        db.execute("INSERT INTO BrandMasterCopy (list_group, version, taken_at) VALUES (?, ?, ?) "
                   "ON CONFLICT (list_group) DO UPDATE SET version = excluded.version, taken_at = excluded.taken_at",
                   {Variant(group), Variant(QString::number(version)),
                    Variant(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs))});
    }
}

}  // namespace brand_master
