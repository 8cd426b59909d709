/*
 * Walks the sample's files in sorted order and decides for each one whether to copy it, update its
 * schema or leave it alone. resolve finds the matching path in the installation: a missing file is
 * copied in, and a pair of SQLite databases goes to updateDatabaseSchema. A failure is noted for
 * that file and the walk goes on, so one run can return both done lines and problems.
 */
#include "app/update/installation_update.h"

#include "app/update/database_update.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

// The installation's own spelling of a path of the sample, folder by folder without regard
// to letter case; the parts it lacks keep the sample's spelling. `exists` tells whether the
// whole path is there.
QString resolve(const QString& root, const QString& relative, bool& exists) {
    QString path = root;
    exists = true;
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QString found;
        // Below a missing part nothing can exist, so the remaining parts are appended without
        // listing folders.
        if (exists) {
            // Hidden entries are listed too, otherwise a hidden file would be taken for missing.
            const QStringList entries = QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
            for (const QString& entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    found = entry;
                    if (entry == part) break;  // the exact spelling wins over another case
                }
            }
        }
        if (found.isEmpty()) exists = false;
        path += QLatin1Char('/') + (found.isEmpty() ? part : found);
    }
    return path;
}

}  // namespace

InstallationUpdate updateInstallation(const QString& sample, const QString& installation, const QString& version,
                                      bool dryRun) {
    InstallationUpdate result;
    if (!QFileInfo(installation).isDir()) {
        result.problems << QStringLiteral("installation folder '%1' not found").arg(installation);
        return result;
    }
    QStringList files;
    QDirIterator it(sample, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(sample).relativeFilePath(it.next());
    // The iterator promises no order; sorting keeps the report the same from run to run.
    files.sort();
    for (const QString& relative : files) {
        const QString from = QDir(sample).filePath(relative);
        bool exists = false;
        const QString to = resolve(installation, relative, exists);
        if (!exists) {
            if (!dryRun) {
                const QString temporary = to + QStringLiteral(".new");
                // Clears a leftover of an interrupted run, because QFile::copy refuses to
                // overwrite an existing file.
                QFile::remove(temporary);
                // Copied beside its place and renamed there, so a copy cut short is no file.
                if (!QDir().mkpath(QFileInfo(to).absolutePath()) || !QFile::copy(from, temporary) ||
                    !QFile::rename(temporary, to)) {
                    QFile::remove(temporary);
                    result.problems << QStringLiteral("%1: could not be added").arg(relative);
                    continue;
                }
                // The copy takes over the permissions of its source, so a file from a read-only
                // sample would otherwise stay unwritable for its owner.
                QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            }
            result.done << QStringLiteral("%1: added from the sample").arg(relative);
            continue;
        }
        // The content decides, not the file extension. Any other file that the installation
        // already has is passed over here without a report line.
        if (!isSqliteDatabase(from) || !isSqliteDatabase(to)) continue;
        const DatabaseUpdate update =
            updateDatabaseSchema(from, to, QStringLiteral(".before-") + version, dryRun);
        if (!update.error.isEmpty()) {
            result.problems << QStringLiteral("%1: %2").arg(QDir(installation).relativeFilePath(to), update.error);
            continue;
        }
        for (const QString& change : update.changes) {
            // A finished line reads like Data/plant.db: index i1 added (backup
            // plant.db.before-2.0). In a dry run backup is empty and the bracket is left out.
            result.done << QStringLiteral("%1: %2%3")
                               .arg(QDir(installation).relativeFilePath(to), change,
                                    update.backup.isEmpty() ? QString()
                                                            : QStringLiteral(" (backup %1)")
                                                                  .arg(QFileInfo(update.backup).fileName()));
        }
    }
    return result;
}
