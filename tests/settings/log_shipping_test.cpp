// The change log shipped to the plant's brand master on a real PostgreSQL server: every record
// once, whatever is sent again, and a log started anew kept apart from the old one.
#include "settings/log_shipping.h"
#include "tests/outside/brandmaster/master_fixture.h"
#include "tests/settings/change_log_fixture.h"

#include <SQLiteCpp/SQLiteCpp.h>

using namespace brand_master;

namespace {

class LogShipping : public master_test::MasterFixtureOf<ChangeLogFixture> {
protected:
    QStringList masterValues() {
        QStringList out;
        for (const auto& r : readRecords(*connect(admin()), QString(), QString())) out << r.newValue;
        return out;
    }
};

TEST_F(LogShipping, EveryRecordReachesTheMasterOnceAndOnlyNewOnesAreSent) {
    for (int v : {31, 32, 33}) ASSERT_TRUE(change_log::append(timer(v)));
    auto p = connect(panel());
    EXPECT_EQ(log_shipping::ship(logFile(), QStringLiteral("L1"), *p), 3);
    EXPECT_EQ(log_shipping::ship(logFile(), QStringLiteral("L1"), *p), 0);
    ASSERT_TRUE(change_log::append(timer(34)));
    EXPECT_EQ(log_shipping::ship(logFile(), QStringLiteral("L1"), *p, 1), 1);
    EXPECT_EQ(masterValues(), (QStringList{"31", "32", "33", "34"}));
    const auto first = readRecords(*p, QString(), QString()).front();
    EXPECT_EQ(first.panel, QStringLiteral("L1"));
    EXPECT_EQ(first.machine, 2);
    EXPECT_EQ(first.level, 4);
    EXPECT_EQ(first.what, QStringLiteral("timer"));
    EXPECT_EQ(first.oldValue, QStringLiteral("30"));
    EXPECT_EQ(first.sent, std::optional<bool>(true));
    EXPECT_EQ(first.at, change_log::formatTime(timer(31).when));
}

TEST_F(LogShipping, AShipmentCutShortIsSentAgainWithoutDoubles) {
    for (int v = 1; v <= 5; ++v) ASSERT_TRUE(change_log::append(timer(100 + v)));
    auto p = connect(panel());
    // The first two reached the master, then the panel stopped before it knew.
    ASSERT_EQ(log_shipping::ship(logFile(), QStringLiteral("L1"), *p, 2), 5);
    auto owner = connect(superuser(database));
    owner->exec("DELETE FROM tessaro.change_log WHERE number > 2");
    EXPECT_EQ(log_shipping::ship(logFile(), QStringLiteral("L1"), *p), 3);
    EXPECT_EQ(masterValues(), (QStringList{"101", "102", "103", "104", "105"}));
}

TEST_F(LogShipping, ALogStartedAnewKeepsTheOldLogsRecords) {
    for (int v : {1, 2, 3}) ASSERT_TRUE(change_log::append(timer(200 + v)));
    auto p = connect(panel());
    ASSERT_EQ(log_shipping::ship(logFile(), QStringLiteral("L1"), *p), 3);
    // Every record removed (KeepDays): SQLite numbers the next from 1 again.
    {
        SQLite::Database db(logFile().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("DELETE FROM ChangeLog");
    }
    ASSERT_TRUE(change_log::append(timer(301)));
    EXPECT_EQ(log_shipping::ship(logFile(), QStringLiteral("L1"), *p), 1);
    // The log file replaced by a new one (a damaged log set aside).
    QFile::remove(logFile());
    ASSERT_TRUE(change_log::append(timer(401)));
    EXPECT_EQ(log_shipping::ship(logFile(), QStringLiteral("L1"), *p), 1);
    EXPECT_EQ(masterValues(), (QStringList{"201", "202", "203", "301", "401"}));
}

TEST_F(LogShipping, AMissingLogSendsNothing) {
    auto p = connect(panel());
    EXPECT_EQ(log_shipping::ship(logFile(), QStringLiteral("L1"), *p), 0);
}

}  // namespace
