// A writer of change log records killed at random moments, many times, while the log cannot be
// written (its records go to the journal) and while it can again (the journal is replayed into
// it): every record that the writer was told is kept is in the log at the end, once.
// TESSARO_KILLS sets the number of kills, TESSARO_KILL_SEED replays a run's moments.
#include "tests/settings/change_log_fixture.h"
#include "tests/support/kill_runs.h"

#include <QProcess>
#include <QThread>

#include <map>
#include <random>

namespace {

using ChangeLogKill = ChangeLogFixture;

TEST_F(ChangeLogKill, NothingReportedAsKeptIsLostWhenTheWriterIsKilledWhileRecordsAreHeld) {
    const int kills = kill_runs::killCount();
    std::mt19937 random{kill_runs::killSeed("ChangeLogKill", kill_runs::freshSeed())};
    std::map<long, int> kept;  // record -> times the writer said it is kept
    long next = 1;
    int blockedRuns = 0;
    for (int i = 0; i < kills; ++i) {
        // Two runs in three with the log unwritable, the third with it writable again.
        const bool blocked = i % 3 != 2;
        if (blocked != QFileInfo(logFile()).isDir()) {
            if (blocked) {
                blockLog();
            } else {
                unblockLog();
            }
        }
        blockedRuns += blocked;
        QProcess child;
        child.start(QStringLiteral(CRASH_CHILD), {"log", root.path(), QString::number(next)});
        ASSERT_TRUE(child.waitForStarted(10000));
        ASSERT_TRUE(child.waitForReadyRead(30000)) << child.readAllStandardError().toStdString();
        QThread::usleep(std::uniform_int_distribution<int>(0, 15000)(random));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            if (!line.startsWith("kept ")) continue;
            const long n = line.mid(5).toLong();
            ++kept[n];
            next = std::max(next, n + 1);
        }
        next += 1000;  // a record cut off before its "kept" may be in the log: never reused
    }
    if (QFileInfo(logFile()).isDir()) unblockLog();
    change_log::reset();
    ASSERT_TRUE(change_log::replayHeld());

    std::map<long, int> logged;
    for (const change_log::Record& r : change_log::read(logFile(), std::nullopt, {})) ++logged[r.newValue.toLong()];
    int lost = 0;
    int twice = 0;
    for (const auto& [n, count] : kept) {
        if (logged[n] == 0) ++lost;
    }
    for (const auto& [n, count] : logged) {
        if (count > 1) ++twice;
    }
    std::printf("change log: %d kills (%d while the log could not be written), %zu records kept, %zu in the log, "
                "%d lost, %d twice\n",
                kills, blockedRuns, kept.size(), logged.size(), lost, twice);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(twice, 0);
    EXPECT_GT(kept.size(), static_cast<std::size_t>(kills));
}

}  // namespace
