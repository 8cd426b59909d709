// A master of two machines: a primary with a streaming standby. The panels name both hosts;
// the connection goes to the one that takes writes, and after the primary's loss and the
// standby's promotion the same settings serve the panels again.
#include "tests/outside/brandmaster/master_fixture.h"

#include <QThread>

using namespace brand_master;

namespace {

TEST(MasterFailover, APromotedStandbyServesThePanelsWithTheSameSettings) {
    test_pg::Server primary;
    ASSERT_TRUE(primary.ready()) << primary.why().toStdString();
    const int standbyPort = test_broker::freePort();
    ASSERT_FALSE(primary.startStandby(standbyPort).isEmpty()) << primary.why().toStdString();

    QTemporaryDir files;
    MasterSettings s;
    // The standby first: a read-only server is passed over for the next host.
    s.hosts = {QStringLiteral("127.0.0.1:%1").arg(standbyPort), QStringLiteral("127.0.0.1:%1").arg(primary.port())};
    s.database = QStringLiteral("postgres");
    s.user = QStringLiteral("tessaro_test");
    s.passwordFile = files.filePath(QStringLiteral("pw"));
    master_test::writeSecret(s.passwordFile, test_pg::kSuperPassword);
    s.sslMode = QStringLiteral("disable");
    {
        auto db = connectMaster(s);
        EXPECT_EQ(db->server(), QStringLiteral("127.0.0.1:%1").arg(primary.port()));
        initSchema(*db);
        ASSERT_TRUE(writeList(*db, QStringLiteral("line1"), 0, master_test::brands(3), QStringLiteral("p")).stored);
        // The list reaches the standby by streaming before the primary is lost.
        const QByteArray lsn = db->exec("SELECT pg_current_wal_lsn()::text")[0][0]->toUtf8();
        bool replayed = false;
        for (int i = 0; i < 300 && !replayed; ++i) {
            replayed = !db->exec("SELECT 1 FROM pg_stat_replication WHERE replay_lsn >= $1::pg_lsn",
                                 {QString::fromUtf8(lsn)})
                            .empty();
            if (!replayed) QThread::msleep(20);
        }
        ASSERT_TRUE(replayed);
    }
    auto waitFor = [&](auto&& condition) {
        for (int i = 0; i < 300; ++i) {
            if (condition()) return true;
            QThread::msleep(20);
        }
        return false;
    };
    primary.stop();
    ASSERT_TRUE(primary.promote()) << primary.why().toStdString();
    std::unique_ptr<PgConnection> db;
    ASSERT_TRUE(waitFor([&] {
        try {
            db = connectMaster(s);
            return true;
        } catch (const Failure&) {
            return false;
        }
    }));
    EXPECT_EQ(db->server(), QStringLiteral("127.0.0.1:%1").arg(standbyPort));
    const MasterList list = fetchList(*db, QStringLiteral("line1"));
    EXPECT_EQ(list.version, 1);
    EXPECT_EQ(list.brands, master_test::brands(3));
    EXPECT_TRUE(writeList(*db, QStringLiteral("line1"), 1, master_test::brands(4), QStringLiteral("p")).stored);
}

}  // namespace
