// The page's definitions: IniLesen from the control's database, IniSchreiben back into it.
#include "tests/presets/page_fixture.h"

using namespace presets_test;

namespace {

// Follows the definitions from the PRESET_DEFS table into the page's state and back. IniLesen
// fills rows 1, 5 and 7 of Definitionen from the entries named wechsel, manuell and timer and sets
// the limits of the timer field; IniSchreiben puts edited rows back. A loaded row carries a
// bookmark, and a row that was not loaded needs the highest level. The tests of writing read the
// database file directly, to see what was really stored.
class Definitions : public PageFixture {
protected:
    // The stored row of a definition: Min, Max, Pass.
    std::tuple<double, double, int> storedRow(const char* name) {
        SQLite::Database db(path(QStringLiteral("Tessaro/Tessaro.mdb")).toStdString());
        SQLite::Statement q(db, "SELECT Min, Max, Pass FROM PRESET_DEFS WHERE var_name = ?");
        q.bind(1, name);
        // A missing row gives −1 three times, which matches none of the expected tuples.
        if (!q.executeStep()) return {-1, -1, -1};
        return {q.getColumn(0).getDouble(), q.getColumn(1).getDouble(), q.getColumn(2).getInt()};
    }
};

TEST_F(Definitions, LoadsTheThreeRowsOfMachineTypeZeroAndTheTimerLimits) {
    // Both extra timer rows carry a maximum and a level of their own (50 and 9, level 1), so
    // picking one of them would break the checks for 120 and 4.
    files.definitions.push_back({1, QStringLiteral("timer"), 0, 50, 0, 50, 1});  // another machine type
    files.definitions.push_back({0, QStringLiteral("timer"), 0, 9, 0, 9, 1, 1});  // another offset
    Tessaro& page = createPage();
    page.IniLesen();
    const TessaroState& s = page.state();
    EXPECT_EQ(s.Definitionen(1).var_name, QStringLiteral("wechsel"));
    EXPECT_EQ(s.Definitionen(1).Pass, 3);
    EXPECT_EQ(s.Definitionen(5).Pass, 2);
    EXPECT_EQ(s.Definitionen(7).Pass, 4);
    EXPECT_EQ(s.Definitionen(7).Max, 120);
    for (int r : {2, 3, 4, 6}) EXPECT_TRUE(s.Definitionen(r).var_name.isEmpty()) << r;
    // Limits as Str gives them: a blank before a non-negative number.
    EXPECT_EQ(page.SollwertZahl(7)->LowerLimit(), QStringLiteral(" 5"));
    EXPECT_EQ(page.SollwertZahl(7)->UpperLimit(), QStringLiteral(" 120"));
    EXPECT_TRUE(reports().empty());
}

TEST_F(Definitions, ADatabaseWithoutTimerKeepsRowSevenEmptyAndClosed) {
    files.definitions.pop_back();
    Tessaro& page = createPage();
    page.IniLesen();
    EXPECT_TRUE(page.state().Definitionen(7).Bookmark.isEmpty());
    EXPECT_EQ(page.SollwertZahl(7)->LowerLimit(), QStringLiteral(" 0"));
    EXPECT_EQ(page.SollwertZahl(7)->UpperLimit(), QStringLiteral(" 0"));
    // Access fails closed: the missing definition needs the highest level.
    page.state().PasswortStufe = 4;
    // Level 4 would satisfy the usual timer definition, which asks for 4; the missing one asks for
    // 5. The switch's definition asks for 2 and was loaded, so the switch stays open.
    page.EingabeDarstellen(false);
    EXPECT_FALSE(page.SollwertZahl(7)->isEnabled());
    EXPECT_TRUE(page.Schalter(5)->Bedienbar());
}

TEST_F(Definitions, WithoutADatabaseNothingChangesAndEveryRowNeedsTheHighestLevel) {
    files.database = false;
    Tessaro& page = createPage();
    // A marker: a database without the timer row sets the limits to 0, while no database at all
    // must leave them alone.
    page.SollwertZahl(7)->setUpperLimit(QStringLiteral("kept"));
    page.IniLesen();
    EXPECT_EQ(page.SollwertZahl(7)->UpperLimit(), QStringLiteral("kept"));
    EXPECT_TRUE(page.state().Definitionen(1).var_name.isEmpty());
    EXPECT_FALSE(reports().empty());  // the failed load is reported by the table
    page.state().PasswortStufe = 4;
    page.EingabeDarstellen(false);
    EXPECT_FALSE(page.Sollwert(1)->isEnabled());
    EXPECT_FALSE(page.Schalter(5)->Bedienbar());
    EXPECT_FALSE(page.SollwertZahl(7)->isEnabled());
}

TEST_F(Definitions, TwoDefinitionsOfTheSameNameGiveTheLastOne) {
    // The usual manuell entry asks for 2; the added one with 5 comes later and wins.
    files.definitions.push_back({0, QStringLiteral("manuell"), 0, 1, 0, 1, 5});
    Tessaro& page = createPage();
    page.IniLesen();
    EXPECT_EQ(page.state().Definitionen(5).Pass, 5);
}

TEST_F(Definitions, IniSchreibenStoresTheEditedDefinitionOnly) {
    Tessaro& page = createPage();
    page.IniLesen();
    page.state().Definitionen(5).Pass = 1;
    page.state().Definitionen(7).Max = 90;
    page.state().Definitionen(3).var_name = QStringLiteral("wechsel");  // rows 2 to 4 and 6 write nothing
    // If row 3 were written under this name, the stored level of wechsel would drop from 3 to 0.
    page.state().Definitionen(3).Pass = 0;
    page.IniSchreiben();
    EXPECT_EQ(storedRow("manuell"), std::make_tuple(0.0, 1.0, 1));
    EXPECT_EQ(storedRow("timer"), std::make_tuple(5.0, 90.0, 4));
    EXPECT_EQ(storedRow("wechsel"), std::make_tuple(0.0, 0.0, 3));
    EXPECT_TRUE(reports().empty()) << procedures().join(QLatin1Char(',')).toStdString();
}

TEST_F(Definitions, IniSchreibenBeforeAnyLoadReplacesNothing) {
    Tessaro& page = createPage();
    // The name alone must not be enough to find a row: nothing was loaded, so there is no bookmark
    // and the stored level stays 2.
    page.state().Definitionen(5).var_name = QStringLiteral("manuell");
    page.state().Definitionen(5).Pass = 0;
    page.IniSchreiben();
    EXPECT_EQ(storedRow("manuell"), std::make_tuple(0.0, 1.0, 2));
}

}  // namespace
