// A program killed while it stores the brand list leaves the old table or the new one, never
// a mix, and the next activation reads it (rolling back what the killed store left behind).
// TESSARO_KILLS and TESSARO_KILL_SEED set the kills and their moments (tests/support/kill_runs.h).
#include "tests/selection/selection_fixture.h"
#include "tests/support/kill_runs.h"

#include <QProcess>
#include <chrono>
#include <random>
#include <thread>

using namespace selection_test;

namespace {

using WriteBackCrash = SelectionTest;

// Whether the list is one whole window of numbered brands, as the writer stores them;
// the first number, or 0.
int windowStart(const std::vector<BrandRecord>& l) {
    if (l.size() != 20 && l.size() != 23) return 0;
    const int first = l.front().Code.mid(1).toInt();
    for (std::size_t i = 0; i < l.size(); ++i) {
        if (l[i] != brand(first + static_cast<int>(i))) return 0;
    }
    return first;
}

// A journal that a connection which may not write cannot get past: the killed store had
// begun to change the file, and only a rollback gives the old table back.
bool needsRollback(const Installation& install) {
    try {
        SQLite::Database readOnly(install.databasePath(), SQLite::OPEN_READONLY);
        readOnly.execAndGet("SELECT count(*) FROM Brand");
        return false;
    } catch (const std::exception&) {
        return true;
    }
}

TEST_F(WriteBackCrash, AKilledStoreLeavesTheOldOrTheNewTable) {
    install.writeBrands(brands(20));
    std::mt19937 random(kill_runs::killSeed("brand list", 20261222));
    std::uniform_int_distribution<int> delayUs(0, 25000);
    std::uniform_int_distribution<int> store(1, 4);
    int rolledBack = 0;
    int inside = 0;
    int previous = 1;
    const int kRuns = kill_runs::killCount();
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        // Every other kill falls where the writer says it is inside a store that has begun to
        // change the file; the others at a random moment after its first store.
        const bool inStore = run % 2 == 0;
        QProcess writer;
        QStringList arguments{install.dir.path()};
        if (inStore) arguments << QString::number(store(random));
        writer.start(QStringLiteral(BRAND_LIST_WRITER), arguments);
        ASSERT_TRUE(writer.waitForStarted(10000));
        QByteArray said;
        while (!said.contains(inStore ? "inside\n" : "go\n")) {
            ASSERT_TRUE(writer.waitForReadyRead(10000)) << said.toStdString() << writer.readAllStandardError().toStdString();
            said += writer.readAllStandardOutput();
        }
        if (!inStore) std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished(10000));
        // The writer passes its reports and message boxes to its standard error.
        const QByteArray childErrors = writer.readAllStandardError();
        EXPECT_FALSE(childErrors.contains("report ") || childErrors.contains("box: ")) << childErrors.toStdString();
        const bool cut = needsRollback(install);
        if (cut) ++rolledBack;
        if (inStore) {
            ++inside;
            EXPECT_TRUE(cut) << "a store that had begun to change the file left no journal to roll back";
        }

        startChoose();
        const int first = windowStart(list());
        ASSERT_NE(first, 0) << "a half-written table of " << list().size() << " brands";
        EXPECT_GE(first, previous);
        previous = first;
        EXPECT_TRUE(recorders.log->reports.empty());
    }
    EXPECT_EQ(install.column("PRAGMA integrity_check"), QStringList{"ok"});
    // The others must have let stores finish, or the test proves nothing.
    EXPECT_GT(previous, 1);
    std::printf("%d of %d kills cut a store off in the file (%d of them inside a store on its signal); the list "
                "reached brand %d\n",
                rolledBack, kRuns, inside, previous);
}

}  // namespace
