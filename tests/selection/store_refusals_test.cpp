// What the brand table refuses at the write-back, driven through the control's buttons as the
// operator does it: a refused row stays as it was and the next rows are still stored, a
// refused value falls back to column by column, a refused delete keeps that row, and the
// operator is told in a box whenever the list is not stored as it stands.
#include "outside/database/database.h"
#include "widgets/kit/language_table.h"
#include "widgets/kit/vws_lang_select.h"
#include "values/library_name.h"
#include "settings/change_log.h"
#include "tests/selection/selection_fixture.h"

#include <QTest>

#include <functional>

using namespace selection_test;

namespace {

// A brand table whose codes are unique, as a plant keeps them.
const char* kUniqueCodeSchema =
    "CREATE TABLE Brand (BrandNameShort TEXT, BrandNameLong TEXT, CompanyName TEXT, BrandCode TEXT UNIQUE)";

class StoreRefusals : public SelectionTest {
protected:
    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // Opens the list for editing, shown, as the page does with footer key 6.
    void openForEditing(const BrandRecord& running = {}) {
        startEdit(running);
        control().show();
    }
    // Pages with the arrow buttons to the page that shows list position pos and touches its row.
    void pick(int pos) {
        while (pos > state().Versatz + 10) click(control().Up);
        while (pos <= state().Versatz) click(control().Down);
        click(control().Auswahl(static_cast<int16_t>(pos - state().Versatz)));
    }
    void overwrite(int pos, const BrandRecord& with) {
        pick(pos);
        propose(with);
        click(control().Uebernehmen);
    }
    void append(const BrandRecord& r) {
        propose(r);
        click(control().NeuAufnehmen);
    }
    void exec(const char* sql) const { SQLite::Database(install.databasePath(), SQLite::OPEN_READWRITE).exec(sql); }
    const RecordedReport& onlyReport() const {
        static const RecordedReport none{};
        return recorders.log->reports.size() == 1 ? recorders.log->reports[0] : none;
    }
};

// Overwriting brand 2 with brand 1's code would leave brand 2 with three new fields and its
// old code, or carry brand 1's code: the row stays as it was, and the rows after it are stored.
TEST_F(StoreRefusals, ARowWithAnotherBrandsCodeStaysAsItWasAndTheRestIsStored) {
    install.writeBrands(brands(3), kUniqueCodeSchema);
    openForEditing();
    overwrite(2, {"New long", "New", "New company", "C1"});
    overwrite(3, brand(7));
    append({"Twin long", "Twin", "Twin company", "C7"});  // brand 7's code again
    append(brand(8));
    click(control().Ok);

    EXPECT_EQ(install.readBrands(), (std::vector<BrandRecord>{brand(1), brand(2), brand(7), brand(8)}));
    ASSERT_EQ(reportedProcedures(), (QStringList{"Ok_Click", "Ok_Click"}));
    for (const auto& r : recorders.log->reports) {
        EXPECT_EQ(r.number, 30019);
        EXPECT_TRUE(r.description.contains("UNIQUE constraint failed: Brand.BrandCode")) << r.description.toStdString();
    }
    EXPECT_TRUE(recorders.log->reports[0].description.contains("2 'New'"));
    EXPECT_TRUE(recorders.log->reports[1].description.contains("4 'Twin'"));
    ASSERT_EQ(recorders.boxes->size(), 1);
    EXPECT_TRUE(recorders.boxes->first().contains("2 'New', 4 'Twin'")) << recorders.boxes->first().toStdString();
    // The host still ends the activation as after any Ok of edit mode.
    EXPECT_EQ(log.events.mid(log.events.size() - 2),
              (QStringList{EventLog::of("Anzeigen", {}), EventLog::of("Fertig", {})}));
}

// Deleting a brand moves the ones after it up a row: in a table of unique codes each of them
// first meets its own code in the row below, which the next overwrite frees.
TEST_F(StoreRefusals, DeletingFromATableOfUniqueCodesMovesTheBrandsUp) {
    install.writeBrands(brands(5), kUniqueCodeSchema);
    openForEditing();
    pick(2);
    click(control().Loeschen);
    click(control().Ok);
    EXPECT_EQ(install.readBrands(), (std::vector<BrandRecord>{brand(1), brand(3), brand(4), brand(5)}));
    EXPECT_TRUE(recorders.log->reports.empty());
    EXPECT_TRUE(recorders.boxes->isEmpty());
}

// Brands that trade codes wait for each other: two brands swapping their codes, and a brand
// deleted and added again at the end, so that every brand moves up into the code of the row
// below. The table still ends equal to the list. Where the table will not let a row give up
// its code for a moment (NOT NULL), the brands stay as they were and are reported.
TEST_F(StoreRefusals, BrandsThatTradeCodesAreStored) {
    const char* notNull = "CREATE TABLE Brand (BrandNameShort TEXT, BrandNameLong TEXT, CompanyName TEXT, "
                          "BrandCode TEXT UNIQUE NOT NULL)";
    struct Case {
        const char* name;
        const char* schema;
        std::function<void()> edit;
        std::vector<BrandRecord> stored;
        int reports;
    };
    const std::vector<Case> cases{
        {"swap", kUniqueCodeSchema, [&] { overwrite(1, brand(2)); overwrite(2, brand(1)); },
         {brand(2), brand(1), brand(3), brand(4)}, 0},
        {"delete and add again", kUniqueCodeSchema, [&] { pick(1); click(control().Loeschen); append(brand(1)); },
         {brand(2), brand(3), brand(4), brand(1)}, 0},
        {"swap, no NULL code", notNull, [&] { overwrite(1, brand(2)); overwrite(2, brand(1)); }, brands(4), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        install.writeBrands(brands(4), c.schema);
        recorders.log->reports.clear();
        recorders.boxes->clear();
        openForEditing();
        c.edit();
        click(control().Ok);
        EXPECT_EQ(install.readBrands(), c.stored);
        EXPECT_EQ(install.column("SELECT count(*) FROM Brand WHERE BrandCode IS NULL"), QStringList{"0"});
        EXPECT_EQ(recorders.log->reports.size(), static_cast<std::size_t>(c.reports));
        EXPECT_EQ(recorders.boxes->size(), c.reports ? 1 : 0);
    }
}

// A refused value sets the row column by column; when one of those columns then meets a
// row-wide refusal, none of the row's columns is kept.
TEST_F(StoreRefusals, AValueAndARowRefusalInOneRowLeaveTheRowAsItWas) {
    install.writeBrands(brands(2), "CREATE TABLE Brand (BrandNameShort TEXT CHECK (BrandNameShort <> ''), "
                                   "BrandNameLong TEXT, CompanyName TEXT, BrandCode TEXT UNIQUE)");
    openForEditing();
    overwrite(1, {"Long 9", "", "Company 9", "C9"});  // short name refused only
    overwrite(2, {"Long", "", "Company", "C9"});      // short name refused, code taken by brand 1
    click(control().Ok);
    EXPECT_EQ(install.readBrands(), (std::vector<BrandRecord>{{"Long 9", "B1", "Company 9", "C9"}, brand(2)}));
    ASSERT_EQ(recorders.log->reports.size(), 2u);  // brand 1's short name; brand 2 as a whole
    EXPECT_TRUE(recorders.log->reports[0].description.contains("CHECK constraint failed"));
    EXPECT_TRUE(recorders.log->reports[1].description.contains("UNIQUE constraint failed"));
    EXPECT_TRUE(recorders.log->reports[1].description.contains("2 ''"));
    ASSERT_EQ(recorders.boxes->size(), 1);
    EXPECT_TRUE(recorders.boxes->first().contains("1 '', 2 ''")) << recorders.boxes->first().toStdString();
}

// A trigger that guards a row: its own reason, once for the row (not once per column), and a
// guarded surplus row that the table will not delete stays while the other changes are kept.
TEST_F(StoreRefusals, ATriggersReasonComesOncePerRowAndARefusedDeleteKeepsTheRest) {
    install.writeBrands(brands(4));
    exec("CREATE TRIGGER guard_update BEFORE UPDATE ON Brand WHEN OLD.BrandCode = 'C2' "
         "BEGIN SELECT RAISE(ABORT, 'brand C2 is being produced'); END;"
         "CREATE TRIGGER guard_delete BEFORE DELETE ON Brand WHEN OLD.BrandCode = 'C4' "
         "BEGIN SELECT RAISE(ABORT, 'brand C4 is kept for the audit'); END;");
    openForEditing();
    pick(1);
    click(control().Loeschen);  // brands 2 to 4 move up; the fourth row is surplus
    click(control().Ok);

    // Row 1 takes brand 2, row 2 (brand 2, guarded) stays, row 3 takes brand 4, row 4 stays.
    EXPECT_EQ(install.readBrands(), (std::vector<BrandRecord>{brand(2), brand(2), brand(4), brand(4)}));
    // The delete is reported as it is refused, the row once it stays refused after the others.
    ASSERT_EQ(recorders.log->reports.size(), 2u);
    EXPECT_TRUE(recorders.log->reports[0].description.contains("delete brand 'B4'"));
    EXPECT_TRUE(recorders.log->reports[0].description.endsWith(": brand C4 is kept for the audit"));
    EXPECT_TRUE(recorders.log->reports[1].description.contains("brand 2 'B3'"));
    EXPECT_TRUE(recorders.log->reports[1].description.endsWith(": brand C2 is being produced"));
    ASSERT_EQ(recorders.boxes->size(), 1);
    EXPECT_TRUE(recorders.boxes->first().contains("2 'B3'")) << recorders.boxes->first().toStdString();
    EXPECT_TRUE(recorders.boxes->first().contains("'B4'"));
}

// A trigger that refuses after the change (RAISE(FAIL) keeps what its statement had done):
// the row and the surplus row are still as they were, not changed and reported as refused.
TEST_F(StoreRefusals, ATriggerThatRefusesAfterTheChangeLeavesTheRowAsItWas) {
    install.writeBrands(brands(3));
    exec("CREATE TRIGGER late_update AFTER UPDATE ON Brand WHEN NEW.BrandCode = 'C9' "
         "BEGIN SELECT RAISE(FAIL, 'C9 is not released'); END;"
         "CREATE TRIGGER late_delete AFTER DELETE ON Brand WHEN OLD.BrandCode = 'C3' "
         "BEGIN SELECT RAISE(FAIL, 'C3 is kept'); END;");
    openForEditing();
    overwrite(1, brand(9));
    pick(3);
    click(control().Loeschen);
    click(control().Ok);
    EXPECT_EQ(install.readBrands(), brands(3));
    ASSERT_EQ(recorders.log->reports.size(), 2u);
    EXPECT_TRUE(recorders.log->reports[0].description.endsWith(": C3 is kept"));
    EXPECT_TRUE(recorders.log->reports[1].description.endsWith(": C9 is not released"));
}

// A table that passes over a change without an error (a trigger's RAISE(IGNORE), a conflict
// clause of IGNORE) refuses the row all the same: reported, and the row as it was, also
// where the row went column by column for a refused value and only its code was passed over.
TEST_F(StoreRefusals, AChangeThatTheTablePassesOverIsARefusedRow) {
    install.writeBrands(brands(4));
    exec("CREATE TRIGGER skip_update BEFORE UPDATE ON Brand WHEN OLD.BrandCode = 'C2' "
         "BEGIN SELECT RAISE(IGNORE); END;"
         "CREATE TRIGGER skip_delete BEFORE DELETE ON Brand WHEN OLD.BrandCode = 'C4' "
         "BEGIN SELECT RAISE(IGNORE); END;");
    openForEditing();
    pick(1);
    click(control().Loeschen);
    click(control().Ok);
    EXPECT_EQ(install.readBrands(), (std::vector<BrandRecord>{brand(2), brand(2), brand(4), brand(4)}));
    ASSERT_EQ(recorders.log->reports.size(), 2u);
    EXPECT_TRUE(recorders.log->reports[0].description.contains("delete brand 'B4'"));
    EXPECT_TRUE(recorders.log->reports[1].description.contains("brand 2 'B3' as a whole"));
    EXPECT_EQ(recorders.boxes->size(), 1);

    recorders.log->reports.clear();
    recorders.boxes->clear();
    install.writeBrands(brands(2), "CREATE TABLE Brand (BrandNameShort TEXT CHECK (BrandNameShort <> ''), "
                                   "BrandNameLong TEXT, CompanyName TEXT, BrandCode TEXT UNIQUE ON CONFLICT IGNORE)");
    openForEditing();
    overwrite(2, {"New long", "", "New company", "C1"});
    click(control().Ok);
    EXPECT_EQ(install.readBrands(), brands(2));
    ASSERT_EQ(recorders.log->reports.size(), 1u);
    EXPECT_TRUE(recorders.log->reports[0].description.contains("ignores the change"));
    EXPECT_EQ(recorders.boxes->size(), 1);
}

// Nothing stored (the database locked by another program, or a refusal that rolls the whole
// change back): the operator sees a box saying so, not only a line in the error display.
TEST_F(StoreRefusals, AListThatIsNotStoredIsShownInABox) {
    install.writeBrands(brands(3), "CREATE TABLE Brand (BrandNameShort TEXT, BrandNameLong TEXT, "
                                   "CompanyName TEXT, BrandCode TEXT UNIQUE ON CONFLICT ROLLBACK)");
    openForEditing();
    overwrite(3, brand(1));
    click(control().Ok);
    EXPECT_EQ(install.readBrands(), brands(3));
    EXPECT_EQ(reportedProcedures(), QStringList{"Ok_Click"});
    ASSERT_EQ(recorders.boxes->size(), 1);
    EXPECT_TRUE(recorders.boxes->first().startsWith("The brand list could not be stored"));
    EXPECT_TRUE(recorders.boxes->first().contains("stay as they were"));

    setDatabaseBusyTimeoutMs(100);
    struct Restore {
        ~Restore() { setDatabaseBusyTimeoutMs(Database::defaultBusyTimeoutMs); }
    } restore;
    recorders.boxes->clear();
    openForEditing();
    pick(2);
    click(control().Loeschen);
    {
        SQLite::Database other(install.databasePath(), SQLite::OPEN_READWRITE);
        other.exec("BEGIN IMMEDIATE");
        click(control().Ok);
        other.exec("ROLLBACK");
    }
    EXPECT_EQ(install.readBrands(), brands(3));
    ASSERT_EQ(recorders.boxes->size(), 1);
    EXPECT_TRUE(recorders.boxes->first().contains("database is locked")) << recorders.boxes->first().toStdString();
}

// The boxes of the write-back speak the panel's language from the installation's table (the
// sample's German), and keep the table's own reason and the brands' names.
TEST_F(StoreRefusals, TheBoxesSpeakThePanelsLanguage) {
    QFile sample(QStringLiteral(SAMPLE_TEXTS));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    // The library's keys carry the name of the file that holds the code: here the test program.
    QByteArray table = sample.readAll();
    table.replace("@Tessaro.", ("@" + libraryBaseName() + ".").toUtf8());
    install.write(QStringLiteral("Language/Texts.txt"), table);
    struct Restore {
        ~Restore() { language::reset(); }
    } restore;
    language::reset();
    VWSLangSelect().setLanguage(QStringLiteral("de"));

    install.writeBrands(brands(3), "CREATE TABLE Brand (BrandNameShort TEXT, BrandNameLong TEXT, "
                                   "CompanyName TEXT, BrandCode TEXT UNIQUE ON CONFLICT ROLLBACK)");
    openForEditing();
    overwrite(3, brand(1));
    click(control().Ok);
    ASSERT_EQ(recorders.boxes->size(), 1);
    const QString notStored = recorders.boxes->first();
    EXPECT_TRUE(notStored.startsWith(QStringLiteral("Die Markenliste konnte nicht in „Parameter\\Brand.mdb“ gespeichert werden: ")))
        << notStored.toStdString();
    EXPECT_TRUE(notStored.contains(QStringLiteral("UNIQUE"))) << notStored.toStdString();
    EXPECT_TRUE(notStored.endsWith(QStringLiteral("\nDie Marken in der Datenbank bleiben, wie sie waren."))) << notStored.toStdString();

    recorders.boxes->clear();
    install.writeBrands(brands(3), kUniqueCodeSchema);
    openForEditing();
    overwrite(3, brand(1));
    click(control().Ok);
    ASSERT_EQ(recorders.boxes->size(), 1);
    EXPECT_EQ(recorders.boxes->first(),
              QStringLiteral("Die Markenliste wurde in „Parameter\\Brand.mdb“ gespeichert, außer:\n"
                             "Die Datenbank nimmt die Marke 3 'B1' nicht so an, wie die Liste sie hält."));
}

// Rows are the table's own, whatever their rowids: 0 and negative ones (a key that counts from
// 0) are rows to overwrite, not new ones, and two rowids beyond 2^53 stay two rows.
TEST_F(StoreRefusals, EveryRowidIsARowOfItsOwn) {
    install.writeBrands({});
    exec("INSERT INTO Brand (rowid, BrandNameShort, BrandNameLong, CompanyName, BrandCode) VALUES "
         "(-3, 'B1', 'Long 1', 'Company 1', 'C1'), (0, 'B2', 'Long 2', 'Company 2', 'C2'), "
         "(9007199254740993, 'B3', 'Long 3', 'Company 3', 'C3'), (9007199254740994, 'B4', 'Long 4', 'Company 4', 'C4')");
    openForEditing();
    ASSERT_EQ(state().Anzahl, 4);
    for (int pos = 1; pos <= 4; ++pos) overwrite(pos, brand(pos + 10));
    pick(2);
    click(control().Loeschen);  // B12 out; the brands after it move up, the last row goes
    click(control().Ok);
    EXPECT_EQ(install.readBrands(), (std::vector<BrandRecord>{brand(11), brand(13), brand(14)}));
    EXPECT_EQ(install.column("SELECT rowid FROM Brand ORDER BY rowid"),
              (QStringList{"-3", "0", "9007199254740993"}));
    EXPECT_TRUE(recorders.log->reports.empty()) << reportedProcedures().join(u' ').toStdString();
    EXPECT_TRUE(recorders.boxes->isEmpty());
}

// Exactly 100 rows fill the list without being over its limit: no report, nothing left
// unread, the list stored whole, and no room to append. 101 rows are over it.
TEST_F(StoreRefusals, AHundredRowsAreAFullListNotTooMany) {
    install.writeBrands(brands(100));
    openForEditing();
    EXPECT_EQ(state().Anzahl, 100);
    EXPECT_TRUE(recorders.log->reports.empty());
    EXPECT_FALSE(control().NeuAufnehmen->Enabled());
    overwrite(100, brand(200));
    click(control().Ok);
    std::vector<BrandRecord> expected = brands(99);
    expected.push_back(brand(200));
    EXPECT_EQ(install.readBrands(), expected);
    EXPECT_TRUE(recorders.log->reports.empty());
    EXPECT_TRUE(recorders.boxes->isEmpty());

    // One more is over the limit: said once, and the row the list never held stays.
    install.writeBrands(brands(101));
    openForEditing();
    EXPECT_EQ(state().Anzahl, 100);
    ASSERT_EQ(reportedProcedures(), QStringList{"AuswahlEinlesen"});
    EXPECT_TRUE(recorders.log->reports[0].description.contains("holds 101 brands"));
    overwrite(100, brand(200));
    click(control().Ok);
    expected.push_back(brand(101));
    EXPECT_EQ(install.readBrands(), expected);
    EXPECT_EQ(reportedProcedures(), QStringList{"AuswahlEinlesen"});
    // The change log has the list as taken: the table holds it, and the row it never held.
    const auto logged = change_log::read(install.dir.filePath(QStringLiteral("Parameter/ChangeLog.db")), std::nullopt,
                                         change_log::what::brandList);
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[1].oldValue.left(5), QStringLiteral("101: "));
    EXPECT_EQ(logged[1].newValue.left(5), QStringLiteral("100: "));
    EXPECT_EQ(logged[1].taken, true) << logged[1].reported.toStdString();
}

}  // namespace
