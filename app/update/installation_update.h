#pragma once
// A plant's installation brought up to the sample of a newer version, overwriting nothing
// the plant has: every file of the sample that the installation lacks is copied in (names
// matched without regard to letter case, as the panel resolves them, so a Windows copy's
// PARAMETER\program.INI is the sample's Parameter/Program.ini); every database of the sample
// that the installation has gets the sample's new tables, columns and indexes
// (database_update.h), after a backup beside it. A file the installation has is never
// written, apart from those schema additions.
#include <QString>
#include <QStringList>

struct InstallationUpdate {
    QStringList done;      // one line per file added or database changed
    QStringList problems;  // one line per file or database that could not be brought up
    bool ok() const { return problems.isEmpty(); }
};

// The backups are named DATABASE.before-VERSION. With dryRun nothing is written; done says
// what would be.
InstallationUpdate updateInstallation(const QString& sample, const QString& installation, const QString& version,
                                      bool dryRun);
