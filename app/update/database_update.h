#pragma once
// The schema of one SQLite database of an installation brought up to the sample's: the
// tables, columns and indexes that the sample's database has and the installation's lacks
// are added; nothing is dropped, renamed or changed, and no row is touched. Before the first
// change the database is copied beside itself; all changes are one transaction.
#include <QString>
#include <QStringList>

struct DatabaseUpdate {
    QStringList changes;  // one line per table, column or index added
    QString backup;       // the copy made before the changes; empty when nothing changed
    QString error;        // why the database was left as it was; empty when all went well
};

// `backupSuffix` names the copy: DATABASE + backupSuffix (a number is added when that exists).
// With dryRun, the changes are only listed.
DatabaseUpdate updateDatabaseSchema(const QString& sample, const QString& database, const QString& backupSuffix,
                                    bool dryRun);

// Whether file begins with SQLite's header.
bool isSqliteDatabase(const QString& file);
