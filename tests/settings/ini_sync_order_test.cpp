// The INI write's order on disk, seen through a preload library that records the writer's
// syncs and renames: the new content is synced before its temporary file is renamed over the
// file, and the folder after the rename. Without the first, a power cut after the rename may
// leave an empty file in the file's place.
#include "tests/settings/settings_fixture.h"

#include <QProcess>
#include <QRegularExpression>

namespace {

using IniSyncOrder = SettingsFixture;

TEST_F(IniSyncOrder, TheNewContentIsSyncedBeforeTheRenameAndTheFolderAfterIt) {
    writeFile("Parameter/Program.ini", "[Project]\r\nManualDowntimeTimer=30\r\n");
    const QString ini = QFileInfo(path("Parameter/Program.ini")).canonicalFilePath();
    const QString log = path("sync.log");
    QProcess writer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", SYNC_ORDER_SHIM);
    environment.insert("TESSARO_SYNC_LOG", log);
    // A sanitizer's runtime wants to come first; the shim only watches.
    environment.insert("ASAN_OPTIONS", qEnvironmentVariable("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    writer.setProcessEnvironment(environment);
    writer.start(QStringLiteral(CRASH_CHILD), {"ini-once", ini});
    ASSERT_TRUE(writer.waitForFinished(30000));
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    EXPECT_TRUE(readFile("Parameter/Program.ini").contains("ManualDowntimeTimer=4500"));

    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the shim recorded nothing";
    const QStringList lines = QString::fromLocal8Bit(file.readAll()).split('\n', Qt::SkipEmptyParts);
    const QRegularExpression replace("^rename (" + QRegularExpression::escape(ini) + "\\.[A-Za-z0-9]{6}) " +
                                     QRegularExpression::escape(ini) + "$");
    qsizetype renamed = -1;
    QString temporary;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto match = replace.match(lines[i]);
        if (match.hasMatch()) {
            renamed = i;
            temporary = match.captured(1);
        }
    }
    ASSERT_GE(renamed, 0) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.mid(0, renamed).contains("sync " + temporary)) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.mid(renamed + 1).contains("sync " + QFileInfo(ini).path())) << lines.join('\n').toStdString();
}

}  // namespace
