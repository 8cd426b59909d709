// An import to the brand master and its change-log record as one outcome, against a real
// PostgreSQL server: imports killed at random moments, each followed by a command that settles
// what the kill left, end with the master's list unchanged and no record, or the new list and
// its record once; and the intents that a kill leaves are settled from the master's list as
// it is at the next command (taken, not taken, not known any more), never recorded twice.
#include "tests/app/admin/admin_fixture.h"
#include "tests/outside/brandmaster/master_fixture.h"
#include "tests/support/kill_runs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <random>

using namespace brand_master;

namespace {

class MasterImportRecord : public master_test::MasterFixtureOf<Admin> {
protected:
    void SetUp() override {
        MasterFixtureOf::SetUp();
        master_test::configurePanel(file(QStringLiteral("root")), master_test::server().port(), database,
                                    QStringLiteral("panel-1"));
        SQLite::Database db(file("root/Parameter/Brand.mdb").toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE Brand (BrandNameShort TEXT, BrandNameLong TEXT, CompanyName TEXT, BrandCode TEXT)");
    }
    QString log() const { return file("root/Parameter/ChangeLog.db"); }
    // The brand list's records of the installation's log: their new value and reported text.
    std::vector<std::pair<std::string, std::string>> records() const {
        std::vector<std::pair<std::string, std::string>> found;
        if (!QFile::exists(log())) return found;
        SQLite::Database db(log().toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement table(db, "SELECT count(*) FROM sqlite_master WHERE name = 'ChangeLog'");
        if (!table.executeStep() || table.getColumn(0).getInt() == 0) return found;
        SQLite::Statement q(db, "SELECT new_value, reported FROM ChangeLog WHERE what = 'brand list' ORDER BY id");
        while (q.executeStep()) found.emplace_back(q.getColumn(0).getString(), q.getColumn(1).getString());
        return found;
    }
    QStringList intentsLeft() const {
        return QDir(file("root/Parameter")).entryList({QStringLiteral("ChangeLog.db.write-*")}, QDir::Files);
    }
    void writeIntent(const QString& token, qint64 base, const QString& at) const {
        write("root/Parameter/ChangeLog.db.write-" + token,
              QStringLiteral("{\"writer\":\"tessaro-admin import\",\"token\":\"%1\",\"group\":\"line1\",\"base\":\"%2\",\"record\":{\"at\":\"%3\","
                             "\"panel\":\"\",\"machine\":0,\"level\":0,\"what\":\"brand list\",\"value\":\"tessaro-admin "
                             "brands import 'x.csv'\",\"old\":\"0 brands\",\"new\":\"%1\",\"sent\":true,\"taken\":null,"
                             "\"reported\":\"\"}}")
                  .arg(token)
                  .arg(base)
                  .arg(at)
                  .toUtf8());
    }
};

TEST_F(MasterImportRecord, AKilledImportLeavesTheMastersOldListWithoutARecordOrTheNewOneWithItOnce) {
    const QByteArray header = "BrandNameShort;BrandNameLong;CompanyName;BrandCode\n";
    write("0.csv", header + "A1;First list;F;1\nA2;First list;F;2\n");
    write("1.csv", header + "B1;Second list;G;1\n");
    ASSERT_EQ(run({"brands", "import", file("0.csv")}).code, 0);
    ASSERT_EQ(records().size(), 1u);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 3; ++i) ASSERT_EQ(run({"brands", "import", file(i % 2 == 0 ? "1.csv" : "0.csv")}).code, 0);
    const int runMs = std::max<int>(1, static_cast<int>(timer.elapsed() / 3));
    std::size_t expected = 4;
    qint64 version = fetchList(*connect(panel()), QStringLiteral("line1")).version;
    ASSERT_EQ(version, 4);

    const int kills = kill_runs::killCount();
    std::mt19937 random{kill_runs::killSeed("MasterImportRecord", kill_runs::freshSeed())};
    int keptOld = 0, tookNew = 0, settledByTheNext = 0;
    double aimUs = runMs * 800.0;  // follows the store, as in the import kill test without a master
    for (int k = 0; k < kills; ++k) {
        QProcess child;
        kill_runs::startToBeKilled(child, QStringLiteral(TESSARO_ADMIN),
                                   {"--root=" + file("root"), "brands", "import", file(QString::number(k % 2) + ".csv")});
        ASSERT_TRUE(child.waitForStarted(10000));
        QThread::usleep(static_cast<unsigned long>(std::uniform_real_distribution<double>(aimUs * 0.7, aimUs * 1.3)(random)));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));
        const bool ended = child.exitStatus() == QProcess::NormalExit;
        const bool left = !intentsLeft().isEmpty();
        const Outcome next = run({"log", "list"});  // settles what the kill left
        ASSERT_EQ(next.code, 0) << next.err.toStdString();
        ASSERT_TRUE(intentsLeft().isEmpty()) << "kill " << k << ": " << intentsLeft().join(' ').toStdString();
        const qint64 now = fetchList(*connect(panel()), QStringLiteral("line1")).version;
        if (now == version) {
            ASSERT_EQ(records().size(), expected) << "kill " << k << ": a record of a list the master did not take";
            ++keptOld;
            aimUs *= 1.15;
        } else {
            ASSERT_EQ(now, version + 1) << "kill " << k;
            ASSERT_EQ(records().size(), ++expected) << "kill " << k << ": the master's new list without its record, or twice";
            ++tookNew;
            if (left) ++settledByTheNext;  // the kill left its intent
            if (ended) aimUs *= 0.85;
            version = now;
        }
    }
    std::printf("master import: %d kills over %d ms runs: %d left the old list, %d the new one with its record "
                "(%d of them left to the next command)\n",
                kills, runMs, keptOld, tookNew, settledByTheNext);
    EXPECT_GT(keptOld, 0);
    EXPECT_GT(tookNew, 0);
}

TEST_F(MasterImportRecord, ALeftIntentIsSettledFromTheMastersListAsItIsNow) {
    auto db = connect(panel());
    const auto master = [&](qint64 base, const QString& by) {
        ASSERT_TRUE(writeList(*db, QStringLiteral("line1"), base, {{"A1", "Alpha", "Co", "1"}}, by).stored);
    };
    // t1 started from version 0, which two other writes have passed since: not known any more.
    writeIntent("t1", 0, "2027-01-02T08:00:00.001Z");
    master(0, "panel-2");
    master(1, "panel-2");
    // t2 started from version 2 and the master took it: its record goes in, once.
    writeIntent("t2", 2, "2027-01-02T08:00:00.002Z");
    master(2, "tessaro-admin import t2");
    // t3 started from version 3, which the master still has: not taken.
    writeIntent("t3", 3, "2027-01-02T08:00:00.003Z");
    // An intent cut short while it was written: the master was never asked.
    write("root/Parameter/ChangeLog.db.write-t4.partial", "{\"token\":\"t4\",\"gro");
    // The journal of held-back records is there (as after any outage of the log), empty.
    write("root/Parameter/ChangeLog.db.held", "");

    const Outcome first = run({"log", "list"});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_TRUE(first.err.contains("at 2027-01-02T08:00:00.001Z is in the change log, but whether the brand master took "
                                   "it is not known: its list moved on from version 0 to 3 since"))
        << first.err.toStdString();
    EXPECT_TRUE(first.err.contains("at 2027-01-02T08:00:00.002Z was taken by the brand master")) << first.err.toStdString();
    EXPECT_TRUE(first.err.contains("at 2027-01-02T08:00:00.003Z was not taken by the brand master")) << first.err.toStdString();
    EXPECT_TRUE(intentsLeft().isEmpty()) << intentsLeft().join(' ').toStdString();
    const auto recorded = records();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].first, "t1");
    EXPECT_TRUE(QString::fromStdString(recorded[0].second).contains("not known")) << recorded[0].second;
    EXPECT_EQ(recorded[1], std::make_pair(std::string("t2"), std::string()));

    // The same intent again, as if its removal had been lost: its record stays once.
    writeIntent("t2", 2, "2027-01-02T08:00:00.002Z");
    const Outcome again = run({"log", "list"});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_EQ(records().size(), 2u);
    EXPECT_TRUE(intentsLeft().isEmpty());

    // A damaged intent is set aside and named; one that cannot be checked waits.
    write("root/Parameter/ChangeLog.db.write-t5", "not json");
    writeIntent("t6", 3, "2027-01-02T08:00:00.006Z");
    write("root/Parameter/PlantLink.ini",
          QStringLiteral("[BrandMaster]\r\nHosts=127.0.0.1:%1\r\nSslMode=disable\r\n").arg(test_broker::freePort()).toUtf8());
    const Outcome away = run({"log", "list"});
    EXPECT_EQ(away.code, 0) << away.err.toStdString();
    EXPECT_TRUE(away.err.contains("ChangeLog.db.write-t5.damaged")) << away.err.toStdString();
    EXPECT_TRUE(away.err.contains("waits to be checked against the brand master")) << away.err.toStdString();
    EXPECT_EQ(intentsLeft(), (QStringList{"ChangeLog.db.write-t5.damaged", "ChangeLog.db.write-t6"}));
}

}  // namespace
