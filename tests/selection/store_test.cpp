// The brand table behind the list: reading with the preselection and the page placement, the
// write-back at Ok in edit mode, and files that cannot be read or written.
#include "outside/database/database.h"
#include "settings/change_log.h"
#include "tests/selection/selection_fixture.h"

#include <functional>

using namespace selection_test;

namespace {

class BrandStore : public SelectionTest {
protected:
    // Picks list position pos on the page that shows it.
    void pick(int pos) {
        while (pos > state().Versatz + 10) control().Up_Click();
        while (pos <= state().Versatz) control().Down_Click();
        control().Auswahl_Click(static_cast<int16_t>(pos - state().Versatz));
    }
    // The change log's one record of a store of the list that was not committed: the table as it
    // was, before and as found afterwards.
    void expectRecordedAsNotTaken(const char* before, const char* wanted) const {
        const auto logged = change_log::read(install.dir.filePath(QStringLiteral("Parameter/ChangeLog.db")),
                                             std::nullopt, change_log::what::brandList);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_TRUE(logged[0].oldValue.startsWith(QLatin1String(before))) << logged[0].oldValue.toStdString();
        EXPECT_TRUE(logged[0].newValue.startsWith(QLatin1String(wanted))) << logged[0].newValue.toStdString();
        EXPECT_EQ(logged[0].taken, false);
        EXPECT_EQ(logged[0].reported, logged[0].oldValue);
    }
    QByteArray fileBytes() const {
        QFile f(install.database());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

struct PreselectionCase {
    const char* name;
    std::vector<BrandRecord> table;
    BrandRecord start;
    int Gewaehlt;
    int Versatz;
};

TEST_F(BrandStore, ChoosesTheLastExactMatchAndPlacesThePage) {
    std::vector<BrandRecord> twoEqual = brands(12);
    twoEqual[3] = twoEqual[8] = brand(99);  // positions 4 and 9
    BrandRecord otherCase = brand(5);
    otherCase.FirmenName = QStringLiteral("company 5");
    const std::vector<PreselectionCase> cases{
        {"25 rows, row 20", brands(25), brand(20), 20, 15},
        {"25 rows, row 3", brands(25), brand(3), 3, 2},
        {"8 rows, row 8", brands(8), brand(8), 8, 0},
        {"two equal rows", twoEqual, brand(99), 9, 2},
        {"letter case differs", brands(25), otherCase, 0, 0},
        {"no match", brands(25), brand(40), 0, 0},
        {"empty table", {}, brand(1), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        install.writeBrands(c.table);
        startChoose(c.start);
        EXPECT_EQ(list(), c.table);
        EXPECT_EQ(state().Gewaehlt, c.Gewaehlt);
        EXPECT_EQ(state().Versatz, c.Versatz);
        // The page is drawn: the first row shows position Versatz + 1.
        if (!c.table.empty()) {
            EXPECT_EQ(rows().first(), c.table[static_cast<std::size_t>(c.Versatz)].NameKurz);
        }
    }
    EXPECT_TRUE(recorders.log->reports.empty());
}

TEST_F(BrandStore, ReadsNumbersAsTextAndLeavesOtherColumnsAlone) {
    install.writeBrands({}, "CREATE TABLE Brand (Id INTEGER PRIMARY KEY, BrandCode INTEGER, Extra BLOB, "
                            "BrandNameLong TEXT, CompanyName TEXT, BrandNameShort TEXT)");
    SQLite::Database db(install.databasePath(), SQLite::OPEN_READWRITE);
    db.exec("INSERT INTO Brand (Id, BrandCode, Extra, BrandNameLong, CompanyName, BrandNameShort) "
            "VALUES (7, 100101, x'00ff', 'Aurel King Size', 'Nordmarken', 'Aurel KS')");
    startChoose();
    ASSERT_EQ(state().Anzahl, 1);
    EXPECT_EQ(state().Liste(1), (BrandRecord{"Aurel King Size", "Aurel KS", "Nordmarken", "100101"}));
    EXPECT_TRUE(recorders.log->reports.empty());
}

// The sample installation's script gives a table that the list reads whole.
TEST_F(BrandStore, TheSampleBrandTableReadsWithoutAReport) {
    QFile script(QStringLiteral(SAMPLE_BRANDS_SQL));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    SQLite::Database(install.databasePath(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
        .exec(script.readAll().toStdString());
    startChoose({"Sella Export Filter", "Sella", "Ostsee Tabak", "400406"});
    EXPECT_EQ(state().Anzahl, 25);
    EXPECT_EQ(state().Gewaehlt, 25);
    EXPECT_EQ(state().Liste(7).FirmenName, QString::fromUtf8("Lindqvist"));
    EXPECT_TRUE(recorders.log->reports.empty());
}

struct WriteBackCase {
    const char* name;
    int tableRows;
    std::vector<int> deletePositions;  // deleted one after the other
    int appended;
    QStringList remarks;               // the Remark column afterwards, in row order
};

// Existing rows are overwritten in place (their other columns stay), surplus rows at the end
// go, missing rows are appended with the table's defaults.
TEST_F(BrandStore, OkInEditModeMakesTheTableEqualToTheList) {
    const std::vector<WriteBackCase> cases{
        {"5 into 7", 7, {2, 4}, 0, {"r1", "r2", "r3", "r4", "r5"}},
        {"9 into 7", 7, {}, 2, {"r1", "r2", "r3", "r4", "r5", "r6", "r7", "kept", "kept"}},
        {"empty list", 7, {1, 1, 1, 1, 1, 1, 1}, 0, {}},
        {"same size, one moved up", 4, {1}, 1, {"r1", "r2", "r3", "r4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        install.writeBrands(brands(c.tableRows));
        SQLite::Database(install.databasePath(), SQLite::OPEN_READWRITE).exec("UPDATE Brand SET Remark = 'r' || rowid");
        startEdit();
        for (int pos : c.deletePositions) {
            pick(pos);
            control().Loeschen_Click();
        }
        for (int n = 0; n < c.appended; ++n) {
            propose(brand(500 + n));
            control().NeuAufnehmen_Click();
        }
        const std::vector<BrandRecord> expected = list();
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(c.remarks.size()));
        log.events.clear();
        control().Ok_Click();
        EXPECT_EQ(install.readBrands(), expected);
        EXPECT_EQ(install.column("SELECT Remark FROM Brand ORDER BY rowid"), c.remarks);
        EXPECT_EQ(log.events, (QStringList{EventLog::of("Anzeigen", {}), EventLog::of("Fertig", {})}));
    }
    EXPECT_TRUE(recorders.log->reports.empty());
    EXPECT_TRUE(recorders.boxes->isEmpty());
}

// The files that cannot be read: each is one clear report, the list stays empty, and the Ok
// of edit mode afterwards leaves the file as it was (with an empty list in memory it would
// otherwise delete every brand) and says why, while the host still gets its two events.
TEST_F(BrandStore, AnUnreadableTableIsReportedOnceAndNeverOverwritten) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        int number;             // of the one report under AuswahlEinlesen
        bool fileMessage;       // the file service's "can not be loaded" message
    };
    const std::vector<Case> cases{
        {"missing file", [&] { QFile::remove(install.database()); }, 53, true},
        {"not a database", [&] { install.write("Parameter/Brand.mdb", QByteArray(4096, 'x')); }, 30026, false},
        {"no brand table",
         [&] { install.writeBrands({}, "CREATE TABLE Brands (BrandNameShort TEXT)"); }, 30001, false},
        {"table without the four columns",
         [&] {
             install.writeBrands({}, "CREATE TABLE Brand (BrandNameShort TEXT, BrandNameLong TEXT, Company TEXT, "
                                     "BrandCode TEXT)");
             SQLite::Database(install.databasePath(), SQLite::OPEN_READWRITE)
                 .exec("INSERT INTO Brand VALUES ('A', 'AA', 'Co', '1')");
         },
         30001, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        const QByteArray before = fileBytes();
        recorders.log->reports.clear();
        recorders.boxes->clear();
        startEdit(brand(1));
        EXPECT_EQ(state().Anzahl, 0);
        EXPECT_EQ(rows(), QStringList(10, QString()));
        ASSERT_EQ(reportedProcedures(), QStringList{"AuswahlEinlesen"});
        EXPECT_EQ(recorders.log->reports[0].number, c.number);
        EXPECT_EQ(recorders.boxes->size(), c.fileMessage ? 1 : 0);
        if (c.fileMessage) {
            EXPECT_TRUE(recorders.boxes->first().contains("can not be loaded !"));
        }

        propose(brand(7));
        control().NeuAufnehmen_Click();
        log.events.clear();
        control().Ok_Click();
        EXPECT_EQ(fileBytes(), before);
        EXPECT_EQ(QFile::exists(install.database()), !c.fileMessage);
        ASSERT_FALSE(recorders.boxes->isEmpty());
        EXPECT_TRUE(recorders.boxes->last().contains("could not be read")) << recorders.boxes->last().toStdString();
        EXPECT_EQ(log.events, (QStringList{EventLog::of("Anzeigen", brand(1)), EventLog::of("Fertig", brand(1))}));
        EXPECT_EQ(reportedProcedures(), QStringList{"AuswahlEinlesen"});
    }
}

TEST_F(BrandStore, ANullFieldIsReportedAndStaysEmpty) {
    install.writeBrands(brands(3));
    SQLite::Database(install.databasePath(), SQLite::OPEN_READWRITE)
        .exec("UPDATE Brand SET CompanyName = NULL WHERE rowid = 2");
    startEdit(brand(1));
    ASSERT_EQ(state().Anzahl, 3);
    BrandRecord second = brand(2);
    second.FirmenName.clear();
    EXPECT_EQ(list(), (std::vector<BrandRecord>{brand(1), second, brand(3)}));
    ASSERT_EQ(reportedProcedures(), QStringList{"AuswahlEinlesen"});
    EXPECT_EQ(recorders.log->reports[0].number, 94);
    EXPECT_TRUE(recorders.log->reports[0].description.contains("CompanyName"));
    // The rest of the table was read, so the list may be stored.
    control().Ok_Click();
    EXPECT_EQ(install.readBrands(), list());
}

// A second program holding the database: the reading waits for the engine's busy timeout and
// reports once; a write-back that cannot get the lock changes nothing. A list read while the
// file was locked is not stored even after the lock has gone.
TEST_F(BrandStore, ALockedDatabaseIsReportedAndLeftAsItWas) {
    setDatabaseBusyTimeoutMs(200);
    struct Restore {
        ~Restore() { setDatabaseBusyTimeoutMs(Database::defaultBusyTimeoutMs); }
    } restore;
    install.writeBrands(brands(12));
    {
        SQLite::Database other(install.databasePath(), SQLite::OPEN_READWRITE);
        other.exec("BEGIN EXCLUSIVE");
        startEdit();
        other.exec("ROLLBACK");
    }
    EXPECT_EQ(state().Anzahl, 0);
    ASSERT_EQ(reportedProcedures(), QStringList{"AuswahlEinlesen"});
    EXPECT_EQ(recorders.log->reports[0].number, 30005);
    control().Ok_Click();
    EXPECT_EQ(install.readBrands(), brands(12));

    recorders.log->reports.clear();
    startEdit();
    ASSERT_EQ(state().Anzahl, 12);
    pick(1);
    control().Loeschen_Click();
    {
        SQLite::Database other(install.databasePath(), SQLite::OPEN_READWRITE);
        other.exec("BEGIN IMMEDIATE");
        control().Ok_Click();
        other.exec("ROLLBACK");
    }
    ASSERT_EQ(reportedProcedures(), QStringList{"Ok_Click"});
    EXPECT_EQ(recorders.log->reports[0].number, 30005);
    EXPECT_EQ(install.readBrands(), brands(12));
    expectRecordedAsNotTaken("12: ", "11: ");
}

// A value that the table refuses is reported; the other columns of the row are still stored.
TEST_F(BrandStore, ARefusedValueKeepsTheOtherColumns) {
    install.writeBrands(brands(2), "CREATE TABLE Brand (BrandNameShort TEXT, BrandNameLong TEXT, CompanyName TEXT, "
                                   "BrandCode TEXT CHECK (BrandCode <> ''))");
    startEdit();
    const BrandRecord noCode{"New long", "New", "New company", ""};
    propose(noCode);
    pick(1);
    propose(noCode);
    control().Uebernehmen_Click();
    control().NeuAufnehmen_Click();
    control().Ok_Click();
    EXPECT_EQ(reportedProcedures(), (QStringList{"Ok_Click", "Ok_Click"}));
    EXPECT_EQ(install.readBrands(), (std::vector<BrandRecord>{{"New long", "New", "New company", "C1"}, brand(2),
                                                              {"New long", "New", "New company", ""}}));
    EXPECT_EQ(install.column("SELECT quote(BrandCode) FROM Brand WHERE rowid = 3"), QStringList{"NULL"});
}

// A refusal whose conflict clause ends the transaction ends the write-back: nothing after it
// may reach the table on its own.
TEST_F(BrandStore, ARefusalThatRollsBackLeavesTheOldTable) {
    install.writeBrands(brands(3), "CREATE TABLE Brand (BrandNameShort TEXT, BrandNameLong TEXT, CompanyName TEXT, "
                                   "BrandCode TEXT UNIQUE ON CONFLICT ROLLBACK)");
    startEdit();
    pick(3);
    propose(brand(1));  // the code of row 1 again
    control().Uebernehmen_Click();
    propose(brand(9));
    control().NeuAufnehmen_Click();
    control().Ok_Click();
    EXPECT_EQ(reportedProcedures(), QStringList{"Ok_Click"});
    EXPECT_EQ(install.readBrands(), brands(3));
    expectRecordedAsNotTaken("3: ", "4: ");
}

// More than 100 rows: the list takes the first 100 and says so once per reading; storing the
// list never touches the rows beyond them.
TEST_F(BrandStore, ATableOfMoreThanAHundredRowsKeepsTheRest) {
    install.writeBrands(brands(105));
    startEdit();
    EXPECT_EQ(state().Anzahl, 100);
    EXPECT_EQ(list(), brands(100));
    ASSERT_EQ(reportedProcedures(), QStringList{"AuswahlEinlesen"});
    EXPECT_TRUE(recorders.log->reports[0].description.contains("105"));

    pick(1);
    control().Loeschen_Click();
    control().Ok_Click();
    EXPECT_EQ(install.readBrands(), brands(104, 2));
    EXPECT_EQ(reportedProcedures(), QStringList{"AuswahlEinlesen"});

    startChoose();
    EXPECT_EQ(list(), brands(100, 2));
    EXPECT_EQ(reportedProcedures(), (QStringList{"AuswahlEinlesen", "AuswahlEinlesen"}));
}

}  // namespace
