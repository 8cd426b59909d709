// A writer killed at random points, many times, during an INI write (of a small and of a large
// file) and during a save of the definitions: the file holds the old content or the new one,
// never a mix or a truncated file, and the next load works. TESSARO_KILLS sets the number of
// kills, TESSARO_KILL_SEED replays the moments of a run (tests/support/kill_runs.h).
#include "outside/database/database.h"
#include "settings/preset_defs.h"
#include "tests/settings/crash_values.h"
#include "tests/settings/defs_fixture.h"
#include "tests/support/kill_runs.h"

#include <QProcess>
#include <QThread>
#include <algorithm>
#include <random>

namespace {

class Crash : public DefsFixture {
protected:
    // Starts the child, lets it write for a random while after its first write, kills it.
    void killWhileWriting(const QStringList& arguments, int maxDelayMs) {
        QProcess child;
        child.start(QStringLiteral(CRASH_CHILD), arguments);
        ASSERT_TRUE(child.waitForStarted(10000));
        ASSERT_TRUE(child.waitForReadyRead(30000)) << child.readAllStandardError().toStdString();
        QThread::usleep(std::uniform_int_distribution<int>(0, maxDelayMs * 1000)(random));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child ended by itself";
    }
    const int kills = kill_runs::killCount();
    std::mt19937 random{kill_runs::killSeed(
        ::testing::UnitTest::GetInstance()->current_test_info()->name(), kill_runs::freshSeed())};
};

class IniCrash : public Crash, public ::testing::WithParamInterface<bool> {};

TEST_P(IniCrash, KilledIniWriteLeavesTheOldOrTheNewFile) {
    const bool large = GetParam();
    const QString ini = path("Parameter/Program.ini");
    const QByteArray first = crashIniContent(false, large);
    const QByteArray second = crashIniContent(true, large);
    writeFile("Parameter/Program.ini", first);
    int seenSecond = 0;
    int mostLeft = 0;
    for (int i = 0; i < kills; ++i) {
        killWhileWriting({"ini", ini, large ? "large" : "small"}, 20);
        const QByteArray now = readFile("Parameter/Program.ini");
        ASSERT_TRUE(now == first || now == second) << "kill " << i << ": " << now.size() << " bytes";
        if (now == second) ++seenSecond;
        // The killed write may leave its temporary file; the next write removes it.
        const int left = static_cast<int>(QDir(path("Parameter")).entryList(QDir::Files).size()) - 1;
        EXPECT_LE(left, 1) << "kill " << i;
        mostLeft = std::max(mostLeft, left);
    }
    std::printf("ini (%s): %d of %d kills left the second value, at most %d temporary file left\n",
                large ? "large" : "small", seenSecond, kills, mostLeft);
    EXPECT_GT(seenSecond, 0);
    EXPECT_LT(seenSecond, kills);
}

INSTANTIATE_TEST_SUITE_P(Sizes, IniCrash, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Large" : "Small"); });

TEST_F(Crash, KilledDefinitionsSaveLeavesTheOldOrTheNewTable) {
    {
        SQLite::Database db = connection();
        SQLite::Transaction t(db);
        for (int i = 0; i < crashDefsCount; ++i) {
            add({"0", "v" + std::to_string(i), 0, 0, 1e9, 0, 0, 1});
        }
        t.commit();
    }
    double last = 0;
    int cutShort = 0;  // kills that left a journal to roll back
    for (int i = 0; i < kills; ++i) {
        killWhileWriting({"defs", root.path()}, 30);
        if (QFile::exists(path("Tessaro/Tessaro.mdb-journal"))) ++cutShort;
        // The panel's own load, after the crash: it must see one generation in every row.
        ASSERT_EQ(INI_Datenbank_Einlesen(defsName, "0", "alle"), crashDefsCount) << "kill " << i;
        const double generation = Defs(1).Max;
        for (int k = 1; k <= crashDefsCount; ++k) {
            ASSERT_EQ(Defs(k).Max, generation) << "kill " << i << ", row " << k;
            ASSERT_EQ(Defs(k).Min, generation) << "kill " << i << ", row " << k;
        }
        EXPECT_GE(generation, last);  // never older than what a completed save wrote
        last = generation;
    }
    EXPECT_GT(last, 0);
    EXPECT_GT(cutShort, 0) << "no kill landed inside a save";
    std::printf("defs: %d of %d kills cut a save short, last generation %.0f\n", cutShort, kills, last);
    SQLite::Database db = connection();
    EXPECT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok");
    EXPECT_TRUE(recorders.log->reports.empty());
}

}  // namespace
