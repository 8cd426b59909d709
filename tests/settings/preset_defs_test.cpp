// The preset definition table: loading rows of one machine type into Defs, the look-up, and
// the save of the loaded rows by their bookmark.
#include "settings/preset_defs.h"

#include "outside/database/database.h"
#include "tests/settings/defs_fixture.h"

#include <thread>

namespace {

// These tests fill a preset table in a real database, load the rows of one machine type into the
// global entries Defs, and check the look-up and the save against them. Loading sets DefAnzahl,
// and the entries 1 to DefAnzahl are the valid ones; content above that count is left over from
// earlier loads. Each loaded entry carries a Bookmark that leads back to its row, so a load has to
// come before a look-up or a save. Failures are read from the recorded reports, by number and
// procedure name.
class PresetDefs : public DefsFixture {
protected:
    // The defaults load machine type 0 without a name filter, since alle stands for every name.
    // The result is the number of rows loaded.
    int16_t load(const QString& type = "0", const QString& filter = "alle") {
        return INI_Datenbank_Einlesen(defsName, type, filter);
    }
    // Entries count from 1, and the loop stops at DefAnzahl so that leftovers of a larger earlier
    // load do not appear.
    QStringList loadedNames() const {
        QStringList names;
        for (int i = 1; i <= DefAnzahl; ++i) names << Defs(i).var_name;
        return names;
    }
    QStringList procedures() const { return recorders.log->procedures(); }
};

TEST_F(PresetDefs, LoadsTheRowsOfOneMachineTypeInTheirOrder) {
    const int64_t first = add({"0", "wechsel", 0, 0, 0, 0, 0, 3});
    add({"1", "wechsel", 0, 0, 0, 0, 0, 4});
    // The numbers follow the column order: offset_or_bitno 0, abs_min 0, abs_max 300, Min 10, Max
    // 120, Pass 2. They differ enough for the checks below to notice swapped columns.
    const int64_t timer = add({"0", "timer", 0, 0, 300, 10, 120, 2});
    add({"1", "timer"});
    add({"0", "manuell", 0, 0, 1, 0, 1, 2});
    add({std::nullopt, "nobody"});  // a null machine type matches nothing

    EXPECT_EQ(load(), 3);
    EXPECT_EQ(DefAnzahl, 3);
    EXPECT_EQ(loadedNames(), QStringList({"wechsel", "timer", "manuell"}));
    // The bookmark must lead to the row's own id, not to its position in the result, because
    // saving relies on it.
    EXPECT_EQ(presetBookmarkRow(Defs(1).Bookmark), first);
    const PresetDef& t = Defs(2);
    EXPECT_EQ(presetBookmarkRow(t.Bookmark), timer);
    EXPECT_EQ(t.offset_or_bitno, 0);
    EXPECT_EQ(t.abs_min, 0);
    EXPECT_EQ(t.abs_max, 300);
    EXPECT_EQ(t.Min, 10);
    EXPECT_EQ(t.Max, 120);
    EXPECT_EQ(t.Pass, 2);
    // Each load replaces the one before, so the count falls from 3 to 2 for the two rows of type
    // 1.
    EXPECT_EQ(load("1"), 2);
    EXPECT_EQ(load("00"), 3);  // a numeric column compares with the number of the type
    EXPECT_EQ(load("7"), 0);
    EXPECT_EQ(DefAnzahl, 0);
    EXPECT_TRUE(recorders.log->reports.empty());
    // A type that is no number fails each row whose number it is compared with (not the null one).
    EXPECT_EQ(load("A"), 0);
    // Three rows of type 0 and two of type 1 are compared and fail, which makes five. The row with
    // a null type is passed over silently.
    ASSERT_EQ(recorders.log->reports.size(), 5u);
    for (const auto& r : recorders.log->reports) {
        EXPECT_EQ(r.number, 13);
        EXPECT_EQ(r.procedure, "INI_Datenbank_Einlesen");
    }
}

TEST_F(PresetDefs, TextMachineTypeIsComparedExactly) {
    createDatabase("CREATE TABLE PRESET_DEFS (machine_type TEXT, var_name TEXT, offset_or_bitno INTEGER,"
                   " abs_min REAL, abs_max REAL, Min REAL, Max REAL, Pass INTEGER);");
    // Each name contains its own type, so the loaded name tells which row matched. With a text
    // column 00 and the forms with a blank no longer equal 0, and A differs from a.
    for (const char* type : {"0", "00", " 0", "0 ", "A", "a"}) add({type, std::string("t") + type});
    EXPECT_EQ(load("0"), 1);
    EXPECT_EQ(loadedNames(), QStringList{"t0"});
    EXPECT_EQ(load("a"), 1);
    EXPECT_EQ(loadedNames(), QStringList{"ta"});
    EXPECT_TRUE(recorders.log->reports.empty());
}

// The names in taken are listed in the order the rows are inserted, since the loaded order is
// compared too.
struct FilterCase {
    const char* filter;
    std::vector<const char*> taken;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.filter; }

class PresetDefsFilter : public PresetDefs, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(PresetDefsFilter, OnlyTheExactAllIsTheAllFilterAndNamesAreCaseSensitive) {
    // The table also holds presets named ALLE and Alle, which shows that these spellings work as
    // plain names and not as the filter for all.
    for (const char* name : {"timer", "Timer", "ALLE", "Alle", "manuell", "TIMER"}) add({"0", name});
    EXPECT_EQ(load("0", GetParam().filter), static_cast<int16_t>(GetParam().taken.size()));
    QStringList expected;
    for (const char* name : GetParam().taken) expected << name;
    EXPECT_EQ(loadedNames(), expected);
}

// An empty filter takes nothing; it is not a second way to ask for all rows.
INSTANTIATE_TEST_SUITE_P(Filters, PresetDefsFilter,
                         ::testing::Values(FilterCase{"alle", {"timer", "Timer", "ALLE", "Alle", "manuell", "TIMER"}},
                                           FilterCase{"ALLE", {"ALLE"}}, FilterCase{"Alle", {"Alle"}},
                                           FilterCase{"timer", {"timer"}}, FilterCase{"Timer", {"Timer"}},
                                           FilterCase{"nothing", {}}, FilterCase{"", {}}));

TEST_F(PresetDefs, LookupIgnoresCaseAndTheLastMatchWins) {
    // The look-up returns an entry number, counted from 1, or -1 when nothing matches.
    EXPECT_EQ(INI_Daten_Lesen("timer", 0), -1);  // nothing loaded
    add({"0", "wechsel"});
    add({"0", "timer", 0});
    add({"0", "manuell", 0, 0, 1, 0, 1, 1});
    add({"0", "timer", 1});
    add({"0", "Timer", 0});
    add({"0", "x"});
    add({"0", "manuell", 0, 0, 1, 0, 1, 5});
    // Two rows remain, with offsets 0 and 1, and become entries 1 and 2. The second argument of
    // the look-up is compared with that offset.
    EXPECT_EQ(load("0", "timer"), 2);  // "Timer" is not taken by the filter …
    EXPECT_EQ(INI_Daten_Lesen("TIMER", 0), 1);  // … and the look-up ignores case
    EXPECT_EQ(INI_Daten_Lesen("timer", 1), 2);
    EXPECT_EQ(INI_Daten_Lesen("timer", 2), -1);
    ASSERT_EQ(load(), 7);
    // Entries 3 and 7 are both manuell with offset 0, and the later one wins. In the same way
    // TIMER with offset 0 matches entries 2 and 5 and gives 5.
    EXPECT_EQ(INI_Daten_Lesen("manuell", 0), 7);
    EXPECT_EQ(Defs(7).Pass, 5);
    EXPECT_EQ(INI_Daten_Lesen("TIMER", 0), 5);
    EXPECT_EQ(INI_Daten_Lesen("unknown", 0), -1);
}

TEST_F(PresetDefs, EmptyTableLoadsNothingAndEntriesAboveTheCountKeepTheirContent) {
    add({"0", "wechsel"});
    add({"0", "timer"});
    ASSERT_EQ(load(), 2);
    SQLite::Database db = connection();
    db.exec("DELETE FROM PRESET_DEFS");
    EXPECT_EQ(load(), 0);
    EXPECT_EQ(DefAnzahl, 0);
    // An empty result lowers the count but does not clear the entries, so the old name is still
    // there.
    EXPECT_EQ(Defs(2).var_name, "timer");
    // The look-up goes by DefAnzahl and so does not find the name that is still stored in entry 2.
    EXPECT_EQ(INI_Daten_Lesen("timer", 0), -1);
    EXPECT_TRUE(recorders.log->reports.empty());
}

TEST_F(PresetDefs, The351stTakenRowIsReportedAndSkipped) {
    SQLite::Database db = connection();
    // One transaction around all inserts avoids a commit to disk for each row.
    SQLite::Transaction t(db);
    for (int i = 1; i <= 352; ++i) {
        db.exec("INSERT INTO PRESET_DEFS (machine_type, var_name, offset_or_bitno) VALUES (0, 'v', " + std::to_string(i) + ")");
        // Three rows of another type are mixed in. If they took up places, entry 350 would hold
        // offset 347 instead of 350.
        if (i % 100 == 0) db.exec("INSERT INTO PRESET_DEFS (machine_type, var_name) VALUES (1, 'other')");
    }
    t.commit();
    EXPECT_EQ(load(), 350);
    EXPECT_EQ(DefAnzahl, 350);
    EXPECT_EQ(Defs(350).offset_or_bitno, 350);
    // The load goes on after the table is full and reports each further matching row, while the
    // result stays at 350.
    ASSERT_EQ(recorders.log->reports.size(), 2u);  // rows 351 and 352
    for (const auto& r : recorders.log->reports) {
        EXPECT_EQ(r.number, 9);
        EXPECT_EQ(r.procedure, "INI_Datenbank_Einlesen");
    }
}

TEST_F(PresetDefs, NullsAndTextWhereANumberBelongsAreReportedAndKeepTheEarlierField) {
    add({"0", "first", 1, 1, 5, 2, 4, 5});
    const int64_t bad = add({"0", "second", 0, 0, 100, 10, 90, 1});
    ASSERT_EQ(load(), 2);
    SQLite::Database db = connection();
    // One field gets text and the other a number above 32767, the largest value of a 16-bit
    // integer, so both conversions fail in the same row.
    db.exec("UPDATE PRESET_DEFS SET Max = 'abc', Pass = 70000 WHERE rowid = " + std::to_string(bad));
    db.exec("INSERT INTO PRESET_DEFS (machine_type, var_name) VALUES (0, NULL)");
    // Known values are planted first, so a field that was skipped can be told from one that was
    // set to zero or to the database value.
    Defs(2).Max = 77;  // what an earlier load left in the entry
    Defs(2).Pass = 3;
    Defs(3).var_name = "left over";

    EXPECT_EQ(load(), 3);  // a null var_name is still taken by "alle"
    EXPECT_EQ(Defs(2).var_name, "second");
    EXPECT_EQ(Defs(2).Min, 10);
    EXPECT_EQ(Defs(2).Max, 77);   // text: type mismatch, field as it was
    EXPECT_EQ(Defs(2).Pass, 3);   // beyond 16 bits: overflow, field as it was
    EXPECT_EQ(Defs(3).var_name, "left over");
    std::vector<double> numbers;
    for (const auto& r : recorders.log->reports) {
        EXPECT_EQ(r.procedure, "INI_Datenbank_Einlesen");
        numbers.push_back(r.number);
    }
    // The order shows the path through the data: Max before Pass within the second row, then the
    // null name of the third.
    EXPECT_EQ(numbers, (std::vector<double>{13, 6, 94}));
    // The filter is compared with the name in the row, not with the text an earlier load left in
    // entry 3.
    EXPECT_EQ(load("0", "left over"), 0);  // a null var_name matches no name
}

TEST_F(PresetDefs, SaveWritesTheSixColumnsOfExactlyTheLoadedRows) {
    add({"0", "wechsel", 0, 0, 0, 0, 0, 3});
    add({"1", "timer", 0, 0, 600, 30, 240, 3});
    const int64_t timer = add({"0", "timer", 0, 0, 300, 10, 120, 2});
    add({"0", "manuell", 0, 0, 1, 0, 1, 2});
    ASSERT_EQ(load(), 3);
    // The dump is taken before anything is edited, so the comparison at the end covers every row
    // and not just the edited one.
    const std::string before = dump();
    Defs(2).Max = 150.5;
    Defs(2).abs_min = -5;
    Defs(2).Pass = 4;
    Defs(2).offset_or_bitno = 3;
    Defs(2).var_name = "renamed";  // never written
    // Columns changed in the row since loading get the values held in the entry again.
    connection().exec("UPDATE PRESET_DEFS SET Min = 99, abs_max = 999 WHERE rowid = " + std::to_string(timer));

    // All six columns of the entry go to the row, so Min returns from 99 to 10 and abs_max from
    // 999 to 300.
    INI_Datenbank_Schreiben(defsName, "alle");
    EXPECT_TRUE(recorders.log->reports.empty());
    EXPECT_EQ(column(timer, "Max"), "150.5");
    EXPECT_EQ(column(timer, "abs_min"), "-5.0");
    EXPECT_EQ(column(timer, "abs_max"), "300.0");
    EXPECT_EQ(column(timer, "Pass"), "4");
    EXPECT_EQ(column(timer, "offset_or_bitno"), "3");
    EXPECT_EQ(column(timer, "var_name"), "'timer'");
    EXPECT_EQ(column(timer, "machine_type"), "0");
    // Every other row as it was: the other machine's timer, and the unchanged entries.
    std::string expected = before;
    // The timer row has id 3 as the third insert, and its old text up to Pass is 37 characters
    // long. Only this piece of the dump may differ.
    expected.replace(expected.find("3|0|'timer'|0|0.0|300.0|10.0|120.0|2|"), 37, "3|0|'timer'|3|-5.0|300.0|10.0|150.5|4|");
    EXPECT_EQ(dump(), expected);
}

TEST_F(PresetDefs, SaveWithAFilterWritesOnlyThatNameInAnyCase) {
    const int64_t a = add({"0", "timer"});
    const int64_t b = add({"0", "TIMER"});
    const int64_t c = add({"0", "manuell"});
    ASSERT_EQ(load(), 3);
    for (int i = 1; i <= 3; ++i) Defs(i).Max = 55;
    // The save filter ignores letter case, unlike the load filter: Timer reaches both timer and
    // TIMER.
    INI_Datenbank_Schreiben(defsName, "Timer");
    EXPECT_EQ(column(a, "Max"), "55.0");
    EXPECT_EQ(column(b, "Max"), "55.0");
    // Entry 3 also holds 55 in memory, but its row keeps the 90 it was inserted with, because its
    // name does not pass the filter.
    EXPECT_EQ(column(c, "Max"), "90.0");
}

TEST_F(PresetDefs, SaveDoesNotWriteBackAColumnThatCouldNotBeLoaded) {
    const int64_t row = add({"0", "timer", 0, 0, 300, 10, 120, 2});
    SQLite::Database db = connection();
    db.exec("UPDATE PRESET_DEFS SET Max = 'n/a' WHERE rowid = " + std::to_string(row));
    ASSERT_EQ(load(), 1);
    ASSERT_EQ(recorders.log->reports.size(), 1u);
    // Changing another field gives the save something to write, so the check shows that Max is
    // left out by itself and not together with the whole row.
    Defs(1).Min = 20;
    INI_Datenbank_Schreiben(defsName, "alle");
    EXPECT_EQ(column(row, "Max"), "'n/a'");  // not the content another row left in the field
    EXPECT_EQ(column(row, "Min"), "20.0");
    // Once the field differs from what it held after loading, it counts as entered and is written,
    // even over the text.
    Defs(1).Max = 130;  // the operator's new value is written
    INI_Datenbank_Schreiben(defsName, "alle");
    EXPECT_EQ(column(row, "Max"), "130.0");
    EXPECT_EQ(recorders.log->reports.size(), 1u);
}

TEST_F(PresetDefs, RowGoneSinceLoadingIsReportedAndTheOthersAreWritten) {
    const int64_t gone = add({"0", "wechsel"});
    const int64_t kept = add({"0", "timer"});
    ASSERT_EQ(load(), 2);
    SQLite::Database db = connection();
    db.exec("DELETE FROM PRESET_DEFS WHERE rowid = " + std::to_string(gone));
    // Each entry gets its own value, so the dump can show whether one landed in the wrong row.
    Defs(1).Max = 1;
    Defs(2).Max = 2;
    Defs(3) = Defs(2);
    INI_Datenbank_Schreiben(defsName, "alle");
    ASSERT_EQ(recorders.log->reports.size(), 1u);
    // Only the lost row is reported, and the save continues with the next entry.
    EXPECT_EQ(recorders.log->reports[0].number, 3159);
    EXPECT_EQ(recorders.log->reports[0].procedure, "INI_Datenbank_Schreiben");
    EXPECT_EQ(column(kept, "Max"), "2.0");
    // The save updates existing rows only; it does not insert the lost one again.
    EXPECT_EQ(column(gone, "Max"), "<no row>");
    EXPECT_EQ(dump().find("1.0|"), std::string::npos);
}

// One way in which the database file can be unusable, with the failure number that both loading
// and saving must report.
struct BadDatabaseCase {
    const char* name;
    const char* content;  // nullptr: no file
    double number;        // of the report under the procedure's name
};

void PrintTo(const BadDatabaseCase& c, std::ostream* os) { *os << c.name; }

class PresetDefsBadDatabase : public PresetDefs, public ::testing::WithParamInterface<BadDatabaseCase> {};

TEST_P(PresetDefsBadDatabase, IsReportedAndNothingIsLost) {
    add({"0", "timer"});
    // A good load comes first, so there is an entry that the failing load could damage.
    ASSERT_EQ(load(), 1);
    const PresetDef loaded = Defs(1);
    QFile::remove(path("Tessaro/Tessaro.mdb"));
    if (GetParam().content) writeFile("Tessaro/Tessaro.mdb", GetParam().content);
    // The text empty db is a marker: in that case a valid database without the preset table takes
    // the place of the file just written.
    if (QByteArray(GetParam().content ? GetParam().content : "") == "empty db") {
        createDatabase("CREATE TABLE OTHER (x);");
    }
    const QByteArray before = readFile("Tessaro/Tessaro.mdb");

    EXPECT_EQ(load(), 0);
    // A load that fails returns 0 but keeps the count and the entries. This differs from an empty
    // table, where the count drops to 0.
    EXPECT_EQ(DefAnzahl, 1);
    EXPECT_EQ(Defs(1), loaded);
    INI_Datenbank_Schreiben(defsName, "alle");
    EXPECT_EQ(readFile("Tessaro/Tessaro.mdb"), before);
    // Each call reports once, under its own name, and neither of them throws.
    EXPECT_EQ(procedures(), QStringList({"INI_Datenbank_Einlesen", "INI_Datenbank_Schreiben"}));
    for (const auto& r : recorders.log->reports) EXPECT_EQ(r.number, GetParam().number) << r.description.toStdString();
    if (!GetParam().content) {
        // Only the missing file also shows a box, one for the load and one for the save.
        EXPECT_EQ(*recorders.boxes, QStringList({"File '" + path("Tessaro/Tessaro.mdb") + "' can not be loaded !",
                                                 "File '" + path("Tessaro/Tessaro.mdb") + "' can not be loaded !"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PresetDefsBadDatabase,
                         ::testing::Values(BadDatabaseCase{"Missing", nullptr, sqliteCantOpenFailure},
                                           BadDatabaseCase{"NotADatabase", "[Project]\r\nthis is an INI file, not a database\r\n",
                                                           sqliteNotADbFailure},
                                           BadDatabaseCase{"NoPresetDefs", "empty db", sqliteErrorFailure}));

TEST_F(PresetDefs, DatabaseLockedByAnotherWriterIsWaitedForThenReported) {
    add({"0", "timer"});
    ASSERT_EQ(load(), 1);
    setDatabaseBusyTimeoutMs(200);
    const std::string before = dump();
    {
        SQLite::Database other = connection();
        // An exclusive lock in SQLite's default journal mode keeps readers out as well as writers,
        // so the load below fails like the save.
        other.exec("BEGIN EXCLUSIVE");
        other.exec("UPDATE PRESET_DEFS SET Max = 1");
        Defs(1).Max = 42;
        INI_Datenbank_Schreiben(defsName, "alle");
        EXPECT_EQ(load(), 0);
        // The failed load must not overwrite the edit in memory, which the second save further
        // down still needs.
        EXPECT_EQ(Defs(1).Max, 42);
        // The rollback takes back the other connection's Max of 1, so any difference in the dump
        // would come from the failed save.
        other.exec("ROLLBACK");
    }
    EXPECT_EQ(dump(), before);
    ASSERT_EQ(recorders.log->reports.size(), 2u);
    EXPECT_EQ(recorders.log->reports[0].number, sqliteBusyFailure);
    EXPECT_EQ(recorders.log->reports[1].number, sqliteBusyFailure);

    // A lock that ends within the wait does not fail the save.
    setDatabaseBusyTimeoutMs(5000);
    SQLite::Database other = connection();
    other.exec("BEGIN EXCLUSIVE");
    // The thread uses the connection by reference and ends the lock after 150 ms, far within the
    // wait of 5000 ms. The main thread leaves that connection alone until the join.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        other.exec("COMMIT");
    });
    INI_Datenbank_Schreiben(defsName, "alle");
    release.join();
    EXPECT_EQ(recorders.log->reports.size(), 2u);
    // The 42 still held in entry 1 since the failed save now reaches the first row, and no third
    // report was added.
    EXPECT_EQ(column(1, "Max"), "42.0");
    // The timeout is kept outside the test, so it is put back for the tests that run afterwards.
    setDatabaseBusyTimeoutMs(Database::defaultBusyTimeoutMs);
}

}  // namespace
