// The brand master on a real PostgreSQL server: its schema and roles, the versioned write, the
// plant's change log, and how a panel finds and logs in to the server.
#include "tests/outside/brandmaster/master_fixture.h"

using namespace brand_master;
using namespace master_test;

namespace {

using MasterSchema = MasterFixture;

// The fixture's database already has the schema at this point, so the second initSchema runs over
// a stored list. It must return the same version and leave the list at version 1.
TEST_F(MasterSchema, InitIsIdempotentAndKeepsTheLists) {
    auto owner = connect(superuser(database));
    EXPECT_EQ(schemaVersion(*owner), kSchemaVersion);
    // The 0 is the version the writer believes is current; a list not yet written counts as
    // version 0, and its first write makes it 1.
    ASSERT_TRUE(writeList(*connect(panel()), QStringLiteral("line1"), 0, brands(3), QStringLiteral("p")).stored);
    EXPECT_EQ(initSchema(*owner), kSchemaVersion);  // found up to date: nothing to do
    const MasterList list = fetchList(*connect(panel()), QStringLiteral("line1"));
    EXPECT_EQ(list.version, 1);
    EXPECT_EQ(list.brands, brands(3));
}

// A panel's login changes the list only through the versioned write: every direct change of
// the list's tables, and any change of the log's records, is refused by the server.
TEST_F(MasterSchema, APanelsRoleIsRefusedEveryDirectChange) {
    auto p = connect(panel());
    // The stored list gives the last check something to compare: after all the refused statements
    // it must still hold the same two brands.
    ASSERT_TRUE(writeList(*p, QStringLiteral("line1"), 0, brands(2), QStringLiteral("p")).stored);
    appendRecords(*p, {logRecord(QStringLiteral("panel-1"), QStringLiteral("log-a"), 1,
                                 QStringLiteral("2027-01-02T08:00:00.000Z"), QStringLiteral("brand"))});
    for (const char* sql : {"UPDATE tessaro.brand SET code = 'X'", "DELETE FROM tessaro.brand",
                            "INSERT INTO tessaro.brand VALUES ('line1', 3, 'a', 'b', 'c', 'd')",
                            "UPDATE tessaro.brand_list SET version = 0", "UPDATE tessaro.change_log SET what = 'x'",
                            "DELETE FROM tessaro.change_log", "DROP TABLE tessaro.brand"}) {
        SCOPED_TRACE(sql);
        try {
            p->exec(sql);
            // ADD_FAILURE neither throws nor returns, so the remaining statements are still tried
            // after one was wrongly accepted.
            ADD_FAILURE() << "the server took it";
        } catch (const Failure& f) {
            // PostgreSQL refuses DROP TABLE by a role that does not own the table with a text
            // about the owner, not with a plain permission error, so either form counts as a
            // refusal.
            EXPECT_TRUE(f.number() == masterRefusedFailure || f.description().contains(QLatin1String("owner")))
                << f.description().toStdString();
        }
    }
    EXPECT_EQ(fetchList(*p, QStringLiteral("line1")).brands, brands(2));
}

using VersionedWrite = MasterFixture;

// The versions run 0 to 1 and 1 to 2 through panel a. Panel b still names 1 while the list is at
// 2, so its write is not stored.
TEST_F(VersionedWrite, AWriteFromAnOldVersionIsRefusedAndChangesNothing) {
    auto a = connect(panel());
    auto b = connect(panel());
    const QString g = QStringLiteral("line1");
    ASSERT_EQ(writeList(*a, g, 0, brands(3), QStringLiteral("a")).version, 1);
    // Panel b read version 1 as well; a writes first.
    ASSERT_TRUE(writeList(*a, g, 1, brands(4), QStringLiteral("a")).stored);
    // A refusal is a normal result, not a Failure, and it carries the current version 2. The
    // brands differ from those a stored, so a write that slipped through would show in the fetch
    // below.
    const WriteResult late = writeList(*b, g, 1, brands(1, 50), QStringLiteral("b"));
    EXPECT_FALSE(late.stored);
    EXPECT_EQ(late.version, 2);
    const MasterList now = fetchList(*b, g);
    EXPECT_EQ(now.version, 2);
    EXPECT_EQ(now.brands, brands(4));
    // The name is the writer's own text followed by the login role. It still names a, so the
    // refused write did not leave its mark either.
    EXPECT_TRUE(now.changedBy.startsWith(QLatin1String("a (line_panel)"))) << now.changedBy.toStdString();
    // Groups are lists of their own.
    EXPECT_EQ(fetchList(*b, QStringLiteral("line2")).version, 0);
    EXPECT_TRUE(fetchList(*b, QStringLiteral("line2")).brands.empty());
}

TEST_F(VersionedWrite, OtherPanelsHearOfAWrite) {
    auto listener = connect(panel());
    // PostgreSQL delivers a notification only to sessions that were already listening when the
    // write committed, so this must come before the write.
    listen(*listener);
    ASSERT_TRUE(writeList(*connect(panel()), QStringLiteral("line1"), 0, brands(1), QStringLiteral("a")).stored);
    QStringList heard;
    // The notification arrives on its own time. The loop asks up to 200 times with 10 ms between,
    // about two seconds, and ends at the first one heard; its text is the group's name.
    for (int i = 0; i < 200 && heard.isEmpty(); ++i) {
        heard = listener->takeNotifications(kChannel);
        if (heard.isEmpty()) QThread::msleep(10);
    }
    EXPECT_EQ(heard, QStringList{QStringLiteral("line1")});
}

TEST_F(VersionedWrite, TextsTravelUnchangedAndAMalformedListIsRefused) {
    auto p = connect(panel());
    // Quotes, SQL text, umlauts, right-to-left script and a null string must come back as they
    // went in. Qt compares a null string equal to an empty one, so the last field matches either
    // way.
    std::vector<MasterBrand> odd{{QStringLiteral("'; DROP TABLE x; --"), QStringLiteral("Müller & Söhne \"€\""),
                                  QStringLiteral("شركة"), QString()}};
    ASSERT_TRUE(writeList(*p, QStringLiteral("g'1"), 0, odd, QStringLiteral("p")).stored);
    EXPECT_EQ(fetchList(*p, QStringLiteral("g'1")).brands, odd);
    // Calls the server's function directly, past writeList, so the refusal of numbers in place of
    // texts must come from the server.
    EXPECT_THROW(p->exec("SELECT * FROM tessaro.write_brand_list('g', 1, '[[1,2,3,4]]'::jsonb, 'p')"), Failure);
    EXPECT_THROW(writeList(*p, QStringLiteral("g"), 0, brands(101), QStringLiteral("p")), Failure);
}

using PlantLog = MasterFixture;

// A record is identified by panel, log and number together. Records 1 to 3 sent twice count three,
// the same number from panel-2 adds one and from log-b another, which makes five.
TEST_F(PlantLog, ARecordSentAgainIsKeptOnce) {
    auto p = connect(panel());
    std::vector<MasterLogRecord> records;
    for (int n = 1; n <= 3; ++n) {
        records.push_back(logRecord(QStringLiteral("panel-1"), QStringLiteral("log-a"), n,
                                    QStringLiteral("2027-01-02T08:00:0%1.000Z").arg(n), QStringLiteral("timer"),
                                    QString::number(30 + n)));
        records.back().sent = true;
    }
    appendRecords(*p, records);
    appendRecords(*p, records);  // after an outage: the same records again
    records[0].panel = QStringLiteral("panel-2");  // another panel's record 1
    appendRecords(*p, {records[0]});
    records[0].panel = QStringLiteral("panel-1");
    records[0].logId = QStringLiteral("log-b");  // the panel's next log file, numbered anew
    appendRecords(*p, {records[0]});
    EXPECT_EQ(lastRecordNumber(*p, QStringLiteral("panel-1"), QStringLiteral("log-a")), 3);
    EXPECT_EQ(lastRecordNumber(*p, QStringLiteral("panel-1"), QStringLiteral("log-b")), 1);
    const auto all = readRecords(*connect(admin()), QString(), QString());
    ASSERT_EQ(all.size(), 5u);
    // Three of the five records share the earliest time and the value 31, so this holds whichever
    // of them comes first.
    EXPECT_EQ(all[0].newValue, QStringLiteral("31"));
    EXPECT_EQ(all[0].sent, std::optional<bool>(true));
    // Never set on the records, it comes back as no value, which is distinct from false.
    EXPECT_EQ(all[0].taken, std::nullopt);
    // Only record 3 has the time 08:00:03, so the start of the range is included.
    EXPECT_EQ(readRecords(*p, QStringLiteral("2027-01-02T08:00:03"), QString()).size(), 1u);
    // The records were all made with timer, so the filter for brand finds none.
    EXPECT_EQ(readRecords(*p, QString(), QStringLiteral("brand")).size(), 0u);
}

using Connection = MasterFixture;

TEST_F(Connection, TheFirstHostThatTakesWritesServesAndWrongLoginsAreNamed) {
    MasterSettings s = panel();
    // Put in front, the dead host is tried first; the connection must move on to the next one and
    // name that as its server.
    s.hosts.prepend(QStringLiteral("127.0.0.1:%1").arg(test_broker::freePort()));  // a host that is down
    auto p = connect(s);
    EXPECT_EQ(p->server(), QStringLiteral("127.0.0.1:%1").arg(server().port()));

    MasterSettings wrong = panel();
    wrong.passwordFile = secret(QStringLiteral("wrong"), "not-the-password");
    try {
        connect(wrong);
        ADD_FAILURE() << "a wrong password was taken";
    } catch (const Failure& f) {
        EXPECT_EQ(f.number(), masterFailure);
        EXPECT_TRUE(f.description().contains(QLatin1String("password authentication failed"))) << f.description().toStdString();
        // The description may end up in messages and logs, so it must not repeat the password.
        EXPECT_FALSE(f.description().contains(QLatin1String("not-the-password")));
    }
    // A password file that others may read is no password.
    MasterSettings open = panel();
    // The password in the file is unchanged; the added read permission for others is what makes
    // the login fail.
    QFile::setPermissions(open.passwordFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    EXPECT_THROW(connect(open), Failure);
}

}  // namespace
