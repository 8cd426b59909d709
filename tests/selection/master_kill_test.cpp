// Kills during the brand master's sync and the change log's shipping: a child program
// refreshes the copy and ships the log without pause while the master's list changes, and is
// killed at random moments. After every kill the copy holds one whole list that the master
// had (never a mix), and at the end every record of the panel's log is on the master once.
#include "outside/brandmaster/copy_mark.h"
#include "outside/database/database.h"
#include "selection/brand_store.h"
#include "settings/log_shipping.h"
#include "tests/outside/brandmaster/master_fixture.h"
#include "tests/selection/selection_fixture.h"
#include "tests/support/kill_runs.h"

#include <QProcess>
#include <random>
#include <set>

using namespace selection_test;
using namespace brand_master;

namespace {

// The master's list at each version: its size and numbers change with the version.
std::vector<MasterBrand> listAt(qint64 version) {
    return master_test::brands(static_cast<int>(3 + version % 4), static_cast<int>(version * 10));
}

std::vector<BrandRecord> asRecords(const std::vector<MasterBrand>& list) {
    std::vector<BrandRecord> out;
    for (const MasterBrand& b : list) out.push_back({b.longName, b.shortName, b.company, b.code});
    return out;
}

class MasterKill : public master_test::MasterFixtureOf<SelectionTest> {};

TEST_F(MasterKill, AKilledSyncLeavesAWholeListAndEveryRecordReachesTheMasterOnce) {
    master_test::configurePanel(install.dir.path(), master_test::server().port(), database, QStringLiteral("panel-1"));
    install.writeBrands({});
    auto writer = connect(panel());
    qint64 version = 0;
    const auto advance = [&] {
        ASSERT_TRUE(writeList(*writer, QStringLiteral("line1"), version, listAt(version + 1), QStringLiteral("p2")).stored);
        ++version;
    };
    advance();

    const int kills = kill_runs::killCount();
    std::mt19937 random(kill_runs::killSeed("MasterKill", kill_runs::freshSeed()));
    for (int k = 0; k < kills; ++k) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(MASTER_SYNC_CHILD), {install.dir.path()});
        ASSERT_TRUE(child.waitForReadyRead(20000)) << "the child does not run";
        advance();  // the list moves on while the child works
        QThread::usleep(std::uniform_int_distribution<int>(0, 20000)(random));
        child.kill();
        child.waitForFinished(5000);

        // Read as the panel reads: a killed transaction's journal is rolled back first.
        std::vector<BrandRecord> copy;
        {
            Database db{install.database(), Database::Mode::Read};
            for (const QStringList& row : readBrandTableRows(db)) copy.push_back({row[1], row[0], row[2], row[3]});
        }
        const CopyMark mark = readCopyMark(install.database(), QStringLiteral("line1"));
        bool whole = false;
        for (qint64 v = std::max<qint64>(mark.version, 1); v <= version && !whole; ++v) whole = copy == asRecords(listAt(v));
        ASSERT_TRUE(whole) << "kill " << k << ": the copy is no list the master had since version " << mark.version;
    }

    // What the last kill cut short goes now; every record of the log is there once.
    const QString log = install.dir.filePath(QStringLiteral("Parameter/ChangeLog.db"));
    log_shipping::ship(log, QStringLiteral("panel-1"), *writer);
    std::set<qint64> local;
    {
        Database db{log, Database::Mode::Read};
        db.query("SELECT id FROM ChangeLog", {}, [&](const DatabaseRow& row) {
            local.insert(static_cast<qint64>(row.value(0).toDouble()));
        });
    }
    const auto shipped = readRecords(*connect(admin()), QString(), QString());
    std::set<qint64> numbers;
    for (const MasterLogRecord& r : shipped) numbers.insert(r.number);
    EXPECT_EQ(shipped.size(), numbers.size());
    EXPECT_EQ(numbers, local);
    EXPECT_GE(local.size(), static_cast<std::size_t>(kills));
}

}  // namespace
