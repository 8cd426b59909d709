// tessaro-admin's brand master commands, as a program, against a real PostgreSQL server: the
// schema made once, the status that a panel sees, an import that goes to the master first, and
// the plant's log printed safely.
#include "tests/app/admin/admin_fixture.h"
#include "tests/outside/brandmaster/master_fixture.h"

#include <QFile>

using namespace brand_master;

namespace {

// Runs the admin program as a panel of a plant whose brand list is held by a PostgreSQL server,
// with a local copy in Brand.mdb. Setup writes the panel's configuration, a password file and an
// empty copy; the program finds the server through that configuration, so it must be written again
// whenever the database name changes. The tests play the other panels by writing to the master
// directly, then compare what the program prints with the master's list and the local copy.
class AdminMaster : public master_test::MasterFixtureOf<Admin> {
protected:
    // The base goes first, since configure() reads its database member. The copy's table is made
    // empty, so any name found in it later was put there by the program.
    void SetUp() override {
        MasterFixtureOf::SetUp();
        configure();
        adminPassword = file("root/Parameter/admin.password");
        master_test::writeSecret(adminPassword, "admin-secret");
        SQLite::Database db(file("root/Parameter/Brand.mdb").toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE Brand (BrandNameShort TEXT, BrandNameLong TEXT, CompanyName TEXT, BrandCode TEXT)");
    }
    void configure() {
        master_test::configurePanel(file(QStringLiteral("root")), master_test::server().port(), database,
                                    QStringLiteral("panel-1"));
    }
    // Reads the local copy, not the master. Sorting by rowid keeps the order of the rows in the
    // table, so the comparisons check the order of the brands as well as their names.
    QStringList copyShortNames() {
        SQLite::Database db(file("root/Parameter/Brand.mdb").toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, "SELECT BrandNameShort FROM Brand ORDER BY rowid");
        QStringList names;
        while (q.executeStep()) names << QString::fromStdString(q.getColumn(0).getString());
        return names;
    }
    QString adminPassword;
};

TEST_F(AdminMaster, InitTwiceChangesNothingTheSecondTime) {
    master_test::writeSecret(file("owner.password"), test_pg::kSuperPassword);
    // The fixture made the schema already: init finds it current.
    const Outcome again = run({"master", "init", "--user", "tessaro_test", "--password-file", file("owner.password")});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains("nothing to do")) << again.out.toStdString();
    // A panel's login cannot make a schema in a fresh database.
    auto super = connect(superuser());
    // PostgreSQL refuses CREATE DATABASE inside a transaction block, so it is sent as a statement
    // by itself.
    super->execScript(QStringLiteral("CREATE DATABASE %1_fresh").arg(database).toUtf8().constData());
    database += QStringLiteral("_fresh");
    // Without this the program would still go to the first database, where the schema is already
    // current.
    configure();
    EXPECT_EQ(run({"master", "init"}).code, 1);
    const Outcome made = run({"master", "init", "--user", "tessaro_test", "--password-file", file("owner.password")});
    EXPECT_EQ(made.code, 0) << made.err.toStdString();
    // Version 0 also shows that the refused attempt before it left no schema behind.
    EXPECT_TRUE(made.out.contains("from version 0 to 1")) << made.out.toStdString();
}

TEST_F(AdminMaster, ImportGoesToTheMasterFirstThenTheCopy) {
    // Commas and CRLF line ends here; the import takes them as well as semicolons and plain line
    // feeds.
    write("brands.csv", "BrandNameShort,BrandNameLong,CompanyName,BrandCode\r\nA1,Alpha,Co,1\r\nB2,Beta,Co,2\r\n");
    const Outcome o = run({"brands", "import", file("brands.csv"), "--user", "line_admin", "--password-file", adminPassword});
    EXPECT_EQ(o.code, 0) << o.err.toStdString();
    // Read over a connection of the test's own, so the master is checked without relying on what
    // the program reports.
    const MasterList m = fetchList(*connect(panel()), QStringLiteral("line1"));
    EXPECT_EQ(m.version, 1);
    ASSERT_EQ(m.brands.size(), 2u);
    EXPECT_EQ(m.brands[1].longName, QStringLiteral("Beta"));
    EXPECT_EQ(copyShortNames(), (QStringList{"A1", "B2"}));

    // A merge plans against the master's list, which another panel changed meanwhile.
    writeList(*connect(panel()), QStringLiteral("line1"), 1, {{"A1", "Alpha", "Co", "1"}, {"C3", "Gamma", "Co", "3"}},
              QStringLiteral("panel-2"));
    write("more.csv", "BrandNameShort,BrandNameLong,CompanyName,BrandCode\r\nD4,Delta,Co,4\r\n");
    const Outcome merged = run({"brands", "import", file("more.csv"), "--merge"});
    EXPECT_EQ(merged.code, 0) << merged.err.toStdString();
    // The local copy still held A1 and B2 when the merge began. B2 is gone and C3 is present
    // because the merge added D4 to the master's A1 and C3; planned against the copy, it would
    // have given A1, B2, D4.
    EXPECT_EQ(copyShortNames(), (QStringList{"A1", "C3", "D4"}));

    const Outcome status = run({"master", "status"});
    EXPECT_EQ(status.code, 0) << status.err.toStdString();
    // The first import made version 1, the other panel's write version 2, and the merge version 3.
    EXPECT_TRUE(status.out.contains("list: version 3 (the copy is current)")) << status.out.toStdString();
    EXPECT_TRUE(status.out.contains("no TLS")) << status.out.toStdString();
}

TEST_F(AdminMaster, ThePlantsLogIsPrintedWithoutControlCharacters) {
    appendRecords(*connect(panel()), {master_test::logRecord(QStringLiteral("panel-9"), QStringLiteral("x"), 1,
                                                             QStringLiteral("2027-01-02T08:00:00.000Z"), QStringLiteral("brand"),
                                                             QStringLiteral("A\x1b[2JB\u202Ec"))});
    const Outcome o = run({"log", "list", "--master"});
    EXPECT_EQ(o.code, 0) << o.err.toStdString();
    EXPECT_TRUE(o.out.contains("panel-9")) << o.out.toStdString();
    EXPECT_TRUE(o.out.contains("A\\x1B[2JB\\u{202E}c")) << o.out.toStdString();
    // Looks through the whole output, so a raw escape in another column would be found too.
    EXPECT_FALSE(o.out.contains(QChar(0x1b)));
}

TEST_F(AdminMaster, StatusSaysWhenTheMasterIsNotReached) {
    // Replaces the configuration from SetUp with one that names a port where no server is expected
    // to answer, so the connection fails.
    write("root/Parameter/PlantLink.ini",
          QStringLiteral("[BrandMaster]\r\nHosts=127.0.0.1:%1\r\nSslMode=disable\r\n").arg(test_broker::freePort()).toUtf8());
    const Outcome o = run({"master", "status"});
    EXPECT_EQ(o.code, 1);
    // The exit code tells of the failure, but the status is still printed to standard output.
    EXPECT_TRUE(o.out.contains("master: not reached")) << o.out.toStdString();
    // SetUp made the Brand table, but an empty table alone does not count as a copy taken from the
    // master.
    EXPECT_TRUE(o.out.contains("copy: never taken")) << o.out.toStdString();
}

}  // namespace
