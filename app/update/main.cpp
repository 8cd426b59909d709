// tessaro-update-installation: brings a plant's installation up to a newer version's sample
// (installation_update.h). The panel PC's unit runs it before every start of the panel.
//
//   tessaro-update-installation [--dry-run] SAMPLE INSTALLATION
#include "app/update/installation_update.h"
#include "tessaro_version.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

// Text goes through "%s", so a percent sign in a file name is printed as it is. The flush after
// each line keeps stdout and stderr in order when both are redirected to one log.
void line(std::FILE* to, const QString& text) {
    std::fprintf(to, "%s\n", qUtf8Printable(text));
    std::fflush(to);
}

const char* const kUsage = "usage: tessaro-update-installation [--dry-run] SAMPLE INSTALLATION | --help | --version";

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // arguments() needs the application object above; mid(1) drops the program's own name.
    QStringList arguments = QCoreApplication::arguments().mid(1);
    // Matches only as the sole argument: "--version X" falls through to the usage error and exit
    // status 2.
    if (arguments == QStringList{QStringLiteral("--version")}) {
        line(stdout, QStringLiteral("tessaro-update-installation " TESSARO_VERSION));
        return 0;
    }
    if (arguments == QStringList{QStringLiteral("--help")}) {
        line(stdout, QString::fromLatin1(kUsage) + QStringLiteral(R"(

Brings the plant's installation INSTALLATION up to the sample installation SAMPLE of this
version, overwriting nothing that the plant has: every file of the sample that the
installation lacks is copied in (names matched without regard to letter case); every SQLite
database of the sample that the installation has gets the tables, columns and indexes that
the sample's has and it lacks, after a backup beside it (NAME.before-VERSION); no row is
touched, nothing is dropped. One line per change on standard output.

  --dry-run   say what would change, change nothing

Exit status: 0 done (or nothing to do), 1 a file or database could not be brought up (it
is left as it was), 2 a bad command line.)"));
        return 0;
    }
    // Taken out wherever it stands, even if repeated, before the count below: "A --dry-run B"
    // leaves the two paths A and B.
    const bool dryRun = arguments.removeAll(QStringLiteral("--dry-run")) > 0;
    // The size test comes first, so that both indexes exist. Any other "--" word is refused as a
    // mistyped option; a folder so named can be given as "./--name".
    if (arguments.size() != 2 || arguments[0].startsWith(QLatin1String("--")) ||
        arguments[1].startsWith(QLatin1String("--"))) {
        line(stderr, QString::fromLatin1(kUsage));
        return 2;
    }
    const InstallationUpdate update =
        updateInstallation(arguments[0], arguments[1], QStringLiteral(TESSARO_VERSION), dryRun);
    // Printed only once the whole update has returned, with changes ahead of problems whatever
    // order they arose in.
    for (const QString& done : update.done) line(stdout, QStringLiteral("tessaro-update-installation: ") + done);
    for (const QString& problem : update.problems)
        line(stderr, QStringLiteral("tessaro-update-installation: ") + problem);
    return update.ok() ? 0 : 1;
}
