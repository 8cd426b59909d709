/*
 * Creates the folder, makes it the installation root and fills it on request; a failing step
 * prints the path or the reason and ends the program.
 */
#include "bench/support/temporary_installation.h"

#include "outside/files/installed_file_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

TemporaryInstallation::TemporaryInstallation() {
    if (!dir_.isValid()) {
        std::fprintf(stderr, "no temporary folder: %s\n", qPrintable(dir_.errorString()));
        std::abort();
    }
    setInstallationRoot(dir_.path());
}

void TemporaryInstallation::write(const QString& relative, const QByteArray& bytes) const {
    const QString full = path(relative);
    // For a plain name such as Program.ini the parent is ".", the folder itself, which mkpath
    // accepts as existing.
    makeFolder(QFileInfo(relative).path());
    QFile f(full);
    // A short write counts as a failure too.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(full));
        std::abort();
    }
}

void TemporaryInstallation::makeFolder(const QString& relative) const {
    if (!QDir().mkpath(path(relative))) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(path(relative)));
        std::abort();
    }
}
