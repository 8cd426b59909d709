// The brand list as a copy of the plant's brand master, on a real PostgreSQL server: the copy
// follows the master at creation, at every opening and when the master says it changed; an
// edit goes to the master first and never overwrites another panel's change; while the master
// is away the list works from the copy and says so, and edits are refused with a box.
#include "selection/master_copy.h"
#include "settings/change_log.h"
#include "tests/outside/brandmaster/master_fixture.h"
#include "tests/selection/selection_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <chrono>

using namespace selection_test;
using namespace brand_master;

namespace {

const QString kGroup = QStringLiteral("line1");

std::vector<BrandRecord> asRecords(const std::vector<MasterBrand>& list) {
    std::vector<BrandRecord> out;
    for (const MasterBrand& b : list) out.push_back({b.longName, b.shortName, b.company, b.code});
    return out;
}

class MasterCopy : public master_test::MasterFixtureOf<SelectionTest> {
protected:
    void SetUp() override {
        MasterFixtureOf::SetUp();
        master_copy::reset();
        configure(master_test::server().port());
        install.writeBrands(brands(2, 90));  // the panel's own list before the master
    }
    void TearDown() override {
        control_.reset();
        master_copy::reset();
    }
    void configure(int port) { master_test::configurePanel(install.dir.path(), port, database, QStringLiteral("panel-1")); }
    // Another panel of the line writes the master's list.
    qint64 otherPanelWrites(const std::vector<MasterBrand>& list) {
        auto other = connect(panel());
        const qint64 base = listVersion(*other, kGroup);
        const WriteResult w = writeList(*other, kGroup, base, list, QStringLiteral("panel-2"));
        EXPECT_TRUE(w.stored);
        return w.version;
    }
    MasterList master() { return fetchList(*connect(panel()), kGroup); }
    // Runs the event loop until the copy holds `expected`, at most `ms` milliseconds.
    bool copyBecomes(const std::vector<BrandRecord>& expected, int ms = 3000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < until) {
            if (install.readBrands() == expected) return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return install.readBrands() == expected;
    }
    QStringList reportTexts() const {
        QStringList texts;
        for (const RecordedReport& r : recorders.log->reports) texts << r.description;
        return texts;
    }
    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
};

TEST_F(MasterCopy, TheCopyFollowsTheMasterAtCreationAndWhenAnotherPanelChangesIt) {
    otherPanelWrites(master_test::brands(3));
    control();  // the panel starts
    EXPECT_EQ(install.readBrands(), asRecords(master_test::brands(3)));
    EXPECT_EQ(install.column("SELECT Remark FROM Brand"), QStringList(3, QStringLiteral("kept")))
        << "the table's other columns are the store's business, as for an edit";
    EXPECT_EQ(master_copy::copyVersion(install.database()), 1);

    otherPanelWrites(master_test::brands(5, 10));
    EXPECT_TRUE(copyBecomes(asRecords(master_test::brands(5, 10)), 1000)) << "within a second";
    startChoose();
    EXPECT_EQ(list(), asRecords(master_test::brands(5, 10)));
    EXPECT_TRUE(recorders.boxes->isEmpty());
}

TEST_F(MasterCopy, AnEditReachesTheMasterAndTheCopy) {
    otherPanelWrites(master_test::brands(4));
    startEdit();
    click(control().Auswahl(2));
    click(control().Loeschen);
    click(control().Ok);
    std::vector<MasterBrand> expected = master_test::brands(4);
    expected.erase(expected.begin() + 1);
    const MasterList m = master();
    EXPECT_EQ(m.brands, expected);
    EXPECT_EQ(m.version, 2);
    EXPECT_TRUE(m.changedBy.startsWith(QLatin1String("panel-1"))) << m.changedBy.toStdString();
    EXPECT_EQ(install.readBrands(), asRecords(expected));
    EXPECT_EQ(master_copy::copyVersion(install.database()), 2);
    EXPECT_TRUE(recorders.boxes->isEmpty()) << recorders.boxes->join('\n').toStdString();
}

TEST_F(MasterCopy, AnEditFromAListThatMovedOnIsRefusedAndTheOtherPanelsChangeKept) {
    otherPanelWrites(master_test::brands(4));
    startEdit();
    click(control().Auswahl(1));
    click(control().Loeschen);
    // Meanwhile another panel writes the list; the notification may even refresh the copy
    // while this list is open: the open list still holds what the operator edited.
    otherPanelWrites(master_test::brands(6, 20));
    click(control().Ok);
    ASSERT_EQ(recorders.boxes->size(), 1);
    EXPECT_TRUE(recorders.boxes->first().contains(QLatin1String("changed at another panel"))) << recorders.boxes->first().toStdString();
    EXPECT_EQ(master().brands, master_test::brands(6, 20));
    EXPECT_EQ(install.readBrands(), asRecords(master_test::brands(6, 20)));
    startEdit();
    EXPECT_EQ(list(), asRecords(master_test::brands(6, 20)));
}

// The master away: a server of its own, stopped and started again.
TEST_F(MasterCopy, WhileTheMasterIsAwayTheListWorksFromTheCopyAndEditsAreRefused) {
    test_pg::Server own;
    ASSERT_TRUE(own.ready()) << own.why().toStdString();
    {
        auto super = connect([&] {
            MasterSettings s = superuser();
            s.hosts = {QStringLiteral("127.0.0.1:%1").arg(own.port())};
            return s;
        }());
        super->execScript("CREATE ROLE line_panel LOGIN PASSWORD 'panel-secret'");
        initSchema(*super);
        super->execScript("GRANT tessaro_panel TO line_panel");
    }
    database = QStringLiteral("postgres");
    configure(own.port());
    {
        MasterSettings s = panel();
        s.hosts = {QStringLiteral("127.0.0.1:%1").arg(own.port())};
        ASSERT_TRUE(writeList(*connect(s), kGroup, 0, master_test::brands(3), QStringLiteral("panel-2")).stored);
    }
    control();
    ASSERT_EQ(install.readBrands(), asRecords(master_test::brands(3)));

    own.stop();
    startChoose();
    EXPECT_EQ(list(), asRecords(master_test::brands(3))) << "the copy serves";
    const QStringList reports = reportTexts();
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_TRUE(reports.last().contains(QLatin1String("cannot be reached")) &&
                reports.last().contains(QLatin1String("the panel's copy of")))
        << reports.last().toStdString();
    control().Start_S(QString(), QString(), QString(), QString(), QString(), false);

    startEdit();
    click(control().Auswahl(1));
    click(control().Loeschen);
    click(control().Ok);
    ASSERT_EQ(recorders.boxes->size(), 1);
    EXPECT_TRUE(recorders.boxes->first().contains(QLatin1String("cannot be reached"))) << recorders.boxes->first().toStdString();
    EXPECT_EQ(install.readBrands(), asRecords(master_test::brands(3))) << "nothing stored";

    ASSERT_TRUE(own.start());
    {
        MasterSettings s = panel();
        s.hosts = {QStringLiteral("127.0.0.1:%1").arg(own.port())};
        ASSERT_TRUE(writeList(*connect(s), kGroup, 1, master_test::brands(2, 40), QStringLiteral("panel-2")).stored);
    }
    startChoose();
    EXPECT_EQ(list(), asRecords(master_test::brands(2, 40))) << "the copy caught up when the list opened";
}

// The panel's change log goes to the master from its start on.
TEST_F(MasterCopy, ThePanelsChangeLogReachesTheMaster) {
    change_log::Record r;
    r.what = change_log::what::timer;
    r.value = QStringLiteral("timer");
    r.newValue = QStringLiteral("45");
    r.sent = true;
    ASSERT_TRUE(change_log::append(r));
    control();
    const auto records = readRecords(*connect(admin()), QString(), QString());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].panel, QStringLiteral("panel-1"));
    EXPECT_EQ(records[0].newValue, QStringLiteral("45"));
}

// An edit's record goes into the log once, and its intent is gone; an intent that a stop
// between the master's commit and the record left is recorded at the panel's next start, and
// one whose write the master never took is dropped without a record.
TEST_F(MasterCopy, AnEditIsRecordedOnceAndAStoppedOnesRecordAtTheNextStart) {
    const QString log = install.dir.filePath(QStringLiteral("Parameter/ChangeLog.db"));
    const auto brandListRecords = [&] { return change_log::read(log, std::nullopt, change_log::what::brandList); };
    const auto intentsLeft = [&] {
        return QDir(install.dir.filePath(QStringLiteral("Parameter"))).entryList({QStringLiteral("ChangeLog.db.write-*")});
    };
    otherPanelWrites(master_test::brands(4));
    startEdit();
    click(control().Auswahl(2));
    click(control().Loeschen);
    click(control().Ok);
    ASSERT_EQ(master().version, 2);
    EXPECT_TRUE(master().changedBy.startsWith(QLatin1String("panel-1 edit "))) << master().changedBy.toStdString();
    ASSERT_EQ(brandListRecords().size(), 1u);
    EXPECT_TRUE(brandListRecords()[0].taken.value_or(false));
    EXPECT_TRUE(intentsLeft().isEmpty()) << intentsLeft().join(' ').toStdString();

    // Two intents as a stop leaves them: t1's write reached the master, t2's did not.
    control_.reset();
    master_copy::reset();
    const auto intent = [&](const char* token, qint64 base, const char* at) {
        install.write(QStringLiteral("Parameter/ChangeLog.db.write-") + QLatin1String(token),
                      QStringLiteral("{\"writer\":\"panel-1 edit\",\"token\":\"%1\",\"group\":\"line1\",\"base\":\"%2\","
                                     "\"record\":{\"at\":\"%3\",\"panel\":\"\",\"machine\":0,\"level\":5,\"what\":\"brand "
                                     "list\",\"value\":\"Parameter\\\\Brand.mdb\",\"old\":\"3: x\",\"new\":\"%1\",\"sent\":true,"
                                     "\"taken\":null,\"reported\":\"\"}}")
                          .arg(QLatin1String(token))
                          .arg(base)
                          .arg(QLatin1String(at))
                          .toUtf8());
    };
    intent("t1", 2, "2027-01-02T08:00:00.001Z");
    ASSERT_TRUE(writeList(*connect(panel()), kGroup, 2, master_test::brands(2), QStringLiteral("panel-1 edit t1")).stored);
    intent("t2", 3, "2027-01-02T08:00:00.002Z");
    control();  // the panel starts again
    const auto records = brandListRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].newValue, QStringLiteral("t1"));  // oldest first: its time is the intent's
    EXPECT_EQ(records[0].when, change_log::parseTime(QStringLiteral("2027-01-02T08:00:00.001Z")));
    EXPECT_TRUE(intentsLeft().isEmpty()) << intentsLeft().join(' ').toStdString();
    EXPECT_TRUE(recorders.boxes->isEmpty()) << recorders.boxes->join('\n').toStdString();
}

// Without a [BrandMaster] section nothing is tried: the panel's own file is the list.
TEST_F(MasterCopy, WithoutAMasterTheOwnFileIsTheList) {
    install.write(QStringLiteral("Parameter/PlantLink.ini"), "[Broker]\r\nHost=localhost\r\n");
    otherPanelWrites(master_test::brands(3));
    startChoose();
    EXPECT_EQ(list(), brands(2, 90));
    EXPECT_FALSE(master_copy::configured());
    EXPECT_TRUE(reportTexts().isEmpty());
}

}  // namespace
