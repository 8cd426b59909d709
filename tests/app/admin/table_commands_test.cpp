// tessaro-admin's whole-table commands on real files: defs check, brands export and import,
// the change log's list and export.
#include "tables_fixture.h"

#include <QStandardPaths>
#include <QStringConverter>

namespace {

// Four rows in the column order of Tables::defs: machine type, name, offset, abs_min, abs_max,
// Min, Max, Pass. Each keeps abs_min <= Min <= Max <= abs_max, as timer offset 0 does with 0, 10,
// 120, 300. The cases below append one more row and expect it to be called "row 5", so a row added
// here shifts that number in their texts.
const char* goodDefs = "(0, 'wechsel', 0, 0, 0, 0, 0, 3), (0, 'manuell', 0, 0, 1, 0, 1, 2),"
                       " (0, 'timer', 0, 0, 300, 10, 120, 2), (0, 'timer', 1, 0, 1, 0, 1, 0)";

TEST_F(Tables, DefsCheckPassesAGoodTableAndListsEachBrokenRule) {
    defs(goodDefs);
    Outcome r = run({"defs", "check"});
    EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(r.out, "");

    struct Case {
        const char* rows;
        const char* finding;
    };
    // Most rows break one rule and keep the others, so the finding can be tied to its cause: in
    // the first, abs_min 5 and Min 4 clash while Max 8 stays under abs_max 10. The last two
    // concern the table as a whole: a row of machine type 2 makes that type need its own
    // 'wechsel', and 'TIMER' counts as a second 'timer' because names are compared without regard
    // to case.
    const Case cases[] = {
        {"(0, 'x', 1, 5, 10, 4, 8, 1)", "row 5 (machine type 0, var_name 'x', offset 1): Min 4 < abs_min 5"},
        {"(0, 'x', 1, 0, 10, 8, 4, 1)", "row 5 (machine type 0, var_name 'x', offset 1): Max 4 < Min 8"},
        {"(0, 'x', 1, 0, 10, 4, 12, 1)", "row 5 (machine type 0, var_name 'x', offset 1): abs_max 10 < Max 12"},
        {"(0, 'x', 1, 0, 10, 4, 8, 6)", "row 5 (machine type 0, var_name 'x', offset 1): Pass 6 ∉ 0…5"},
        {"(0, 'x', 1, 0, 10, 4, 8, -1)", "row 5 (machine type 0, var_name 'x', offset 1): Pass -1 ∉ 0…5"},
        {"(0, 'x', 1, 0, 10, 'viel', 8, 1)", "row 5 (machine type 0, var_name 'x', offset 1): Min 'viel' can not be read as a number"},
        {"(0, 'x', 1, 0, 10, 4, 8, 70000)", "row 5 (machine type 0, var_name 'x', offset 1): Pass '70000' can not be read as a 16-bit integer"},
        {"(0, '', 1, 0, 10, 4, 8, 1)", "row 5 (machine type 0, var_name '', offset 1): var_name is empty"},
        {"(NULL, 'x', 1, 0, 10, 4, 8, 1)", "row 5 (machine type NULL, var_name 'x', offset 1): machine_type is empty"},
        {"(2, 'timer', 0, 0, 10, 4, 8, 1)", "machine type 2: definition 'wechsel' (offset 0) is missing"},
        {"(0, 'TIMER', 0, 0, 10, 4, 8, 1)", "row 5 (machine type 0, var_name 'TIMER', offset 0): machine type 0: definition 'timer' (offset 0) is there 2 times"},
    };
    for (const Case& c : cases) {
        // defs empties the table before it inserts, so no broken row of an earlier case is left to
        // add findings to this one.
        defs((std::string(goodDefs) + ", " + c.rows).c_str());
        r = run({"defs", "check"});
        EXPECT_EQ(r.code, 1) << c.rows;
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.finding))) << c.rows << "\n" << r.out.toStdString();
    }
    // Types of machines that lack the page's definitions: each missing one is named.
    defs("(1, 'timer', 0, 0, 10, 4, 8, 1)");
    r = run({"defs", "check"});
    EXPECT_EQ(r.code, 1);
    // Machine type 0 has no row at all here and still has to be reported, so the check can't take
    // its list of types from the table alone. Type 1 has its 'timer' and is named for the
    // 'manuell' it lacks.
    for (const char* f : {"machine type 0: definition 'wechsel'", "machine type 0: definition 'timer'",
                          "machine type 1: definition 'manuell'"}) {
        EXPECT_TRUE(r.out.contains(f)) << f << "\n" << r.out.toStdString();
    }
}

TEST_F(Tables, DefsCheckNamesMissingAndMistypedColumnsAndAnUnreadableTable) {
    {
        // SQLite can't change the declared type of a column in place, so the database is built
        // anew. The braces close the connection before the command opens the file.
        QFile::remove(file("root/Tessaro/Tessaro.mdb"));
        SQLite::Database db(file("root/Tessaro/Tessaro.mdb").toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // Two deviations in one table, Pass left out and abs_max declared TEXT: both must be
        // reported in the same run, so the first finding may not end the check.
        db.exec("CREATE TABLE PRESET_DEFS (machine_type INTEGER, var_name TEXT, offset_or_bitno INTEGER, abs_min REAL,"
                " abs_max TEXT, Min REAL, Max REAL)");
    }
    Outcome r = run({"defs", "check"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains("column Pass is missing")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("column abs_max is declared TEXT; it should hold numbers")) << r.out.toStdString();

    EXPECT_EQ(run({"defs", "check", "--db", "Parameter\\Program.ini"}).code, 1);  // not a database
    // The fixture's constructor creates Brand.mdb with the Brand table alone. The file therefore
    // opens as a database, and the error has to name the table that was looked for.
    r = run({"defs", "check", "--db", "Parameter\\Brand.mdb"});                  // no PRESET_DEFS
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("PRESET_DEFS")) << r.err.toStdString();
}

TEST_F(Tables, ExportThenImportGivesTheSameTableAndTheSameBytes) {
    // Each row holds something that a CSV round trip can lose: the separator and quotes inside a
    // field, empty fields, right-to-left text with Arabic digits, blanks at both ends, and a code
    // with leading zeros that would shrink to 42 if read as a number.
    brands({{"Aurel KS", "Aurel King Size Filter", "Nordmarken", "100101"},
            {"Müller; \"Gold\"", "Grüße, aus Köln", "", ""},
            {"مارلبورو", "مارلبورو أحمر", "شركة", "٣٠٠"},
            {"  Blank  ", "x", "Ostsee Tabak", "0042"},
            // Texts that a spreadsheet would run as formulas are written as text.
            {"=1+2", "'=HYPERLINK(0)", "@SUM(A1)", "-100"}});
    const std::string before = table();
    Outcome r = run({"brands", "export", file("a.csv")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QByteArray a = read("a.csv");
    // The literal is split after \xBF because the B that follows is a hex digit and would be read
    // as part of the escape.
    EXPECT_TRUE(a.startsWith("\xEF\xBB\xBF" "BrandNameShort;BrandNameLong;CompanyName;BrandCode\r\n")) << a.toStdString();
    // A field with a quote or the separator is put in quotes and its own quotes are doubled. The
    // comma in the second field needs none, since the separator here is a semicolon.
    EXPECT_TRUE(a.contains("\"Müller; \"\"Gold\"\"\";Grüße, aus Köln;;\r\n")) << a.toStdString();
    // Texts that start with =, @ or - get an apostrophe in front. The one that already starts with
    // an apostrophe gets a second, so that an import taking one away restores '=HYPERLINK(0) and
    // not =HYPERLINK(0).
    EXPECT_TRUE(a.contains("\r\n'=1+2;''=HYPERLINK(0);'@SUM(A1);'-100\r\n")) << a.toStdString();

    // The table is emptied first, so that equality with the earlier text can only come from the
    // import. It is also why all five brands count as added.
    brands({});
    r = import(a);
    EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("5 added, 0 changed, 0 removed, 0 refused")) << r.err.toStdString();
    EXPECT_EQ(table(), before);
    ASSERT_EQ(run({"brands", "export", file("b.csv")}).code, 0);
    EXPECT_EQ(read("b.csv"), a);
    // The same file again changes nothing.
    r = import(a);
    EXPECT_TRUE(r.err.contains("0 added, 0 changed, 0 removed")) << r.err.toStdString();
    EXPECT_EQ(table(), before);
}

TEST_F(Tables, ImportReplacesMergesAndDryRuns) {
    brands({{"A", "Alpha", "F", "1"}, {"B", "Beta", "F", "2"}, {"C", "Gamma", "F", "3"}});
    // The columns stand in another order than in the table and are separated by commas, so values
    // must be assigned by header name. Against the stored A, B and C, the file changes B in two
    // fields, adds D and leaves out A and C.
    const QByteArray csv = "BrandCode,BrandNameShort,BrandNameLong,CompanyName\n9,B,Beta Neu,F\n4,D,Delta,G\n";
    Outcome r = import(csv, {"--dry-run"});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.contains("added: line 3: 'D' (Delta)")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("changed: line 2: 'B': BrandNameLong 'Beta' -> 'Beta Neu', BrandCode '2' -> '9'"))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("removed: 'A' (Alpha)"));
    EXPECT_TRUE(r.err.contains("dry run: nothing stored"));
    EXPECT_EQ(table(), "'A'|'Alpha'|'F'|'1'|'kept'|\n'B'|'Beta'|'F'|'2'|'kept'|\n'C'|'Gamma'|'F'|'3'|'kept'|\n");

    r = import(csv, {"--merge"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("1 added, 1 changed, 0 removed")) << r.err.toStdString();
    // B keeps its place although its values change, D is appended at the end, and A and C stay
    // although the file doesn't have them.
    EXPECT_EQ(table(), "'A'|'Alpha'|'F'|'1'|'kept'|\n'B'|'Beta Neu'|'F'|'9'|'kept'|\n'C'|'Gamma'|'F'|'3'|'kept'|\n"
                       "'D'|'Delta'|'G'|'4'|'kept'|\n");

    // Replace overwrites the rows in list order; the surplus rows go.
    r = import(csv, {"--replace"});
    EXPECT_EQ(r.code, 0);
    // The merge left four rows. The first two now take B and D, and the third and fourth are
    // deleted.
    EXPECT_EQ(table(), "'B'|'Beta Neu'|'F'|'9'|'kept'|\n'D'|'Delta'|'G'|'4'|'kept'|\n");
}

TEST_F(Tables, ImportThatTheTablePassesOverIsRefusedWholeAndStoresNothing) {
    // Triggers that drop a change without an error: the import must not report it stored.
    const char* triggers[] = {
        "CREATE TRIGGER quiet BEFORE UPDATE ON Brand WHEN NEW.BrandNameShort = 'Z' BEGIN SELECT RAISE(IGNORE); END",
        "CREATE TRIGGER quiet BEFORE INSERT ON Brand WHEN NEW.BrandNameShort = 'Z' BEGIN SELECT RAISE(IGNORE); END",
        "CREATE TRIGGER quiet BEFORE DELETE ON Brand BEGIN SELECT RAISE(IGNORE); END",
    };
    // Each file makes the import run the statement that its trigger swallows. Against the stored A
    // and B, the first turns row 2 into Z (UPDATE), the second needs a third row for Z (INSERT),
    // and the third leaves row 2 over (DELETE).
    const QByteArray files[] = {"BrandNameShort;BrandNameLong;CompanyName;BrandCode\nA;Alpha;F;1\nZ;Zeta;F;2\n",
                                "BrandNameShort;BrandNameLong;CompanyName;BrandCode\nA;Alpha;F;1\nB;Beta;F;2\nZ;Zeta;F;3\n",
                                "BrandNameShort;BrandNameLong;CompanyName;BrandCode\nA;Alpha;F;1\n"};
    for (int i = 0; i < 3; ++i) {
        // This runs while the trigger of the turn before is still in place. It works because the
        // DELETE trigger comes last; placed earlier, it would keep brands from emptying the table
        // for the next turn.
        brands({{"A", "Alpha", "F", "1"}, {"B", "Beta", "F", "2"}});
        {
            SQLite::Database db(file("root/Parameter/Brand.mdb").toStdString(), SQLite::OPEN_READWRITE);
            db.exec("DROP TRIGGER IF EXISTS quiet");
            db.exec(triggers[i]);
        }
        const std::string before = table();
        const Outcome r = import(files[i]);
        // RAISE(IGNORE) skips the row and SQLite still reports success, so the failure can only
        // come from the import checking what its statements did. The changes that did go through
        // must be undone as well.
        EXPECT_EQ(r.code, 1) << triggers[i] << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("nothing stored")) << r.err.toStdString();
        EXPECT_EQ(table(), before) << triggers[i];
    }
}

TEST_F(Tables, ImportOverwritesRowsWithRowidsBeyondADoublesPrecisionEachInItsPlace) {
    {
        SQLite::Database db(file("root/Parameter/Brand.mdb").toStdString(), SQLite::OPEN_READWRITE);
        // 2^53 and 2^53 + 1: one Double stands for both.
        db.exec("INSERT INTO Brand (rowid, BrandNameShort, BrandNameLong, CompanyName, BrandCode) VALUES"
                " (9007199254740992, 'A', 'Alpha', 'F', '1'), (9007199254740993, 'B', 'Beta', 'F', '2')");
    }
    const Outcome r = import("BrandNameShort;BrandNameLong;CompanyName;BrandCode\nX;Xi;F;7\nY;Ypsilon;F;8\n");
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // A rowid passed through a double would turn 9007199254740993 into 9007199254740992. The
    // second update would then hit the first row, giving Y there and leaving B untouched.
    EXPECT_EQ(table(), "'X'|'Xi'|'F'|'7'|'kept'|\n'Y'|'Ypsilon'|'F'|'8'|'kept'|\n");
}

TEST_F(Tables, ImportIntoATableOfUniqueKeysMovesAndSwapsBrands) {
    // Rebuilds Brand with the given constraint on the short name; BrandCode is UNIQUE in both
    // variants. Extra has to be declared again with its default, because table() reads it.
    const auto uniqueTable = [&](const char* shortColumn) {
        SQLite::Database db(file("root/Parameter/Brand.mdb").toStdString(), SQLite::OPEN_READWRITE);
        db.exec("DROP TABLE Brand");
        db.exec(std::string("CREATE TABLE Brand (BrandNameShort TEXT ") + shortColumn +
                ", BrandNameLong TEXT, CompanyName TEXT, BrandCode TEXT UNIQUE, Extra TEXT DEFAULT 'kept')");
        brands({{"A", "Alpha", "F", "1"}, {"B", "Beta", "F", "2"}, {"C", "Gamma", "F", "3"}});
    };
    // The first brand gone (the others move up a row), then two brands that swap.
    uniqueTable("UNIQUE");
    // Row 1 has to become B while row 2 still holds B and code 2, so plain updates from the top
    // would break the UNIQUE constraint halfway.
    Outcome r = import("BrandNameShort;BrandNameLong;CompanyName;BrandCode\nB;Beta;F;2\nC;Gamma;F;3\n");
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(table(), "'B'|'Beta'|'F'|'2'|'kept'|\n'C'|'Gamma'|'F'|'3'|'kept'|\n");
    // For a swap no order of single updates works: whichever row is written first collides with
    // the other. One row has to give up its keys before the other can take them, which NULL
    // allows, as SQLite lets several NULLs stand in a UNIQUE column.
    r = import("BrandNameShort;BrandNameLong;CompanyName;BrandCode\nC;Gamma;F;3\nB;Beta;F;2\n");
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(table(), "'C'|'Gamma'|'F'|'3'|'kept'|\n'B'|'Beta'|'F'|'2'|'kept'|\n");

    // Rows that cannot park (NOT NULL): the swap is refused whole, the table stays.
    uniqueTable("NOT NULL UNIQUE");
    const std::string before = table();
    r = import("BrandNameShort;BrandNameLong;CompanyName;BrandCode\nB;Beta;F;2\nA;Alpha;F;1\nC;Gamma;F;3\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("nothing stored")) << r.err.toStdString();
    EXPECT_EQ(table(), before);
}

TEST_F(Tables, ImportReadsWindows1252WhereTheFileIsNotUtf8) {
    brands({});
    // Byte 80 is the euro sign in Windows-1252 but a control character in Latin-1, so it tells the
    // two encodings apart. The literal is split after \xDF because the following e is a hex digit.
    const QByteArray latin = "BrandNameShort;BrandNameLong;CompanyName;BrandCode\r\nM\xFCller;Gr\xFC\xDF" "e \x80;K\xF6ln;1\r\n";
    const Outcome r = import(latin);
    EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("read as Windows-1252"));
    EXPECT_EQ(table(), "'Müller'|'Grüße €'|'Köln'|'1'|'kept'|\n");
}

TEST_F(Tables, ImportOfAFaultyFileIsRefusedWholeWithTheListOfFaults) {
    brands({{"A", "Alpha", "F", "1"}});
    const std::string before = table();
    const QByteArray header = "BrandNameShort;BrandNameLong;CompanyName;BrandCode\n";
    QByteArray many = header;
    // Gives S0 to S100, 101 brands and so one more than the list may hold. The same bytes are
    // shortened at the end of the test to try the limit itself.
    for (int i = 0; i < 101; ++i) many += "S" + QByteArray::number(i) + ";Long;F;1\n";
    struct Case {
        QByteArray csv;
        QByteArray fault;
    };
    // Each file has one fault, and the expected text is only the part of the message that
    // identifies it. A field of blanks counts as empty, and a repeated short name is reported with
    // both lines, here 4 and 2.
    const Case cases[] = {
        {header + "ABCDEFGHIJKLMNOP;Long;F;1\n", "line 2: BrandNameShort 'ABCDEFGHIJKLMNOP' has 16 characters"},
        {header + "S;" + QByteArray(31, 'L') + ";F;1\n", "line 2: BrandNameLong '" + QByteArray(31, 'L') + "' has 31"},
        {header + "S;Long;" + QByteArray(16, 'F') + ";1\n", "CompanyName"},
        {header + "S;Long;F;" + QByteArray(31, '1') + "\n", "BrandCode"},
        {header + ";Long;F;1\n", "line 2: BrandNameShort is empty"},
        {header + "S;  ;F;1\n", "line 2: BrandNameLong is empty"},
        {header + "S;Long;F;1\nT;L;F;2\nS;Other;F;3\n", "line 4: BrandNameShort 'S' stands in line 2 already"},
        {header + "S;Long;F\n", "line 2: 3 fields where the header has 4"},
        {header + "\"S\nT\";Long;F;1\n", "BrandNameShort holds a line break"},
        {header + "\"S;Long;F;1\n", "a quoted field is not closed"},
        {"BrandNameShort;BrandNameLong;Company;BrandCode\nS;L;F;1\n", "column CompanyName is missing"},
        {"", "the file is empty"},
        {many, "brands; it shows at most 100"},
    };
    for (const Case& c : cases) {
        // Without an option the file replaces the list, with --merge it joins it; a faulty file
        // must be refused in both modes and with the same message.
        for (const QStringList& mode : {QStringList{}, QStringList{"--merge"}}) {
            const Outcome r = import(c.csv, mode);
            EXPECT_EQ(r.code, 1) << c.fault.toStdString();
            EXPECT_TRUE(r.out.startsWith("refused: ")) << r.out.toStdString();
            EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.fault))) << c.fault.toStdString() << "\n" << r.out.toStdString();
            EXPECT_TRUE(r.err.contains("nothing stored")) << r.err.toStdString();
            EXPECT_EQ(table(), before) << c.fault.toStdString();
        }
    }
    // Several faults at once: all of them listed, none stored.
    const Outcome r = import(header + ";Long;F;1\nS;;F;1\nGood;Brand;F;1\n");
    EXPECT_EQ(r.code, 1);
    // The third line is a good brand. It must not be reported as added, because the two faults
    // refuse the whole file.
    EXPECT_EQ(r.out.count("refused: "), 2) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("added"));
    EXPECT_EQ(table(), before);
    // Exactly 100 brands is the full list and is taken.
    many.chop(many.size() - many.lastIndexOf("S100;"));
    // The chop cuts from the start of the S100 row to the end, which leaves S0 to S99.
    EXPECT_EQ(import(many).code, 0);
}

TEST_F(Tables, ImportIsLoggedAndTheLogIsListedAndExported) {
    brands({{"A", "Alpha", "F", "1"}});
    EXPECT_EQ(run({"log", "list"}).code, 1);  // nothing logged yet
    ASSERT_EQ(import("BrandNameShort,BrandNameLong,CompanyName,BrandCode\nB,Beta,F,2\nC,Gamma,F,3\n").code, 0);
    Outcome r = run({"log", "list"});
    Outcome r2;
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // There is one record, so without its final newline the output splits into exactly the 11
    // columns that the export's header names further down. Index 4 is what, 6 old, 7 new and 8
    // sent; a second record would change the count.
    const QStringList fields = r.out.chopped(1).split('\t');
    ASSERT_EQ(fields.size(), 11) << r.out.toStdString();
    EXPECT_EQ(fields[4], "brand list");
    EXPECT_EQ(fields[6], "1 brands");
    EXPECT_EQ(fields[7], "2 brands");
    EXPECT_EQ(fields[8], "yes");

    // 'timer' is a known kind without records, so the answer is an empty list, unlike the unknown
    // 'timers' below.
    EXPECT_EQ(run({"log", "list", "--what", "timer"}).out, "");
    EXPECT_EQ(run({"log", "list", "--what", "brand list"}).out, r.out);
    r2 = run({"log", "list", "--what", "timers"});  // no such kind: a bad command line, not an empty log
    EXPECT_EQ(r2.code, 2);
    EXPECT_TRUE(r2.err.contains("not 'timers'")) << r2.err.toStdString();
    EXPECT_EQ(run({"log", "list", "--since", "2999-01-01"}).out, "");
    EXPECT_EQ(run({"log", "list", "--since", "2000-01-01T00:00Z"}).out, r.out);
    r = run({"log", "list", "--since", "yesterday"});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("not a time"));

    ASSERT_EQ(run({"log", "export", file("log.csv")}).code, 0);
    const QByteArray csv = read("log.csv");
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBFtime;panel;machine;level;what;value;old;new;sent;taken;reported\r\n"));
    // One line end for the header and one for the single record.
    EXPECT_EQ(csv.count("\r\n"), 2);
}

TEST_F(Tables, TheLogKeepsRecordsForTheDaysItIsToldAndNoLonger) {
    write("root/Parameter/Program.ini", "[ChangeLog]\r\nKeepDays=30\r\nPanel=Line 3 panel\r\n");
    brands({{"A", "Alpha", "F", "1"}});
    // This first import creates the log, which the direct insert below needs.
    ASSERT_EQ(import("BrandNameShort;BrandNameLong;CompanyName;BrandCode\nB;Beta;F;2\n").code, 0);
    {
        SQLite::Database db(file("root/Parameter/ChangeLog.db").toStdString(), SQLite::OPEN_READWRITE);
        // One record is far past the 30 days and the other a day inside them, so a limit that cuts
        // too early shows as well as one that doesn't cut.
        db.exec("INSERT INTO ChangeLog (at, what) VALUES ('2000-01-01T00:00:00.000Z', 'timer'),"
                " (strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-29 days'), 'switch')");
    }
    ASSERT_EQ(import("BrandNameShort;BrandNameLong;CompanyName;BrandCode\nC;Gamma;F;3\n").code, 0);
    const Outcome r = run({"log", "list"});
    EXPECT_EQ(r.out.count('\n'), 3) << r.out.toStdString();  // two imports and the 29-day-old record
    EXPECT_FALSE(r.out.contains("2000-01-01"));
    EXPECT_TRUE(r.out.contains("\tLine 3 panel\t"));
}

TEST_F(Tables, TheSampleInstallationPassesTheChecksAndItsBrandsMakeTheRoundTrip) {
    const QString sample = QStringLiteral(TESSARO_SAMPLE_DIR);
    Outcome r = run({"--root", sample, "defs", "check"}, false);
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
    r = run({"--root", sample, "brands", "export", file("sample.csv")}, false);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The dry run keeps the sample directory as it is. As replacing is the default mode, "0
    // removed" also proves that the export left no brand out.
    r = run({"--root", sample, "brands", "import", file("sample.csv"), "--dry-run"}, false);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.err.contains("0 added, 0 changed, 0 removed, 0 refused")) << r.err.toStdString();
}

TEST_F(Tables, ImportReadsTheFormsThatSpreadsheetsSave) {
    const std::string expected = "'Kö \"1\"'|'Long; one'|'F'|''|'kept'|\n'B'|'Beta'|''|'2'|'kept'|\n";
    // The forms differ in separator, line ends and encoding: semicolons with CRLF, commas with a
    // byte order mark, an empty line and no final line end, tabs with bare CR in Windows-1252, and
    // headers in another case and order with a row of separators only. All must give the same two
    // brands, and the empty rows none.
    const QByteArray forms[] = {
        "BrandNameShort;BrandNameLong;CompanyName;BrandCode\r\n\"K\xC3\xB6 \"\"1\"\"\";\"Long; one\";F;\r\nB;Beta;;2\r\n",
        "\xEF\xBB\xBF" "BrandNameShort,BrandNameLong,CompanyName,BrandCode\n\"K\xC3\xB6 \"\"1\"\"\",Long; one,F,\n\nB,Beta,,2",
        "BrandNameShort\tBrandNameLong\tCompanyName\tBrandCode\r\"K\xF6 \"\"1\"\"\"\tLong; one\tF\t\rB\tBeta\t\t2\r\r",
        "brandnamelong;BRANDNAMESHORT;BrandCode;CompanyName\n\"Long; one\";\"K\xC3\xB6 \"\"1\"\"\";;F\n;;;\nBeta;B;2;\n",
    };
    for (const QByteArray& csv : forms) {
        brands({});
        const Outcome r = import(csv);
        EXPECT_EQ(r.code, 0) << csv.toStdString() << "\n" << r.out.toStdString() << r.err.toStdString();
        EXPECT_EQ(table(), expected) << csv.toStdString();
    }
}

TEST_F(Tables, AFileThatCalcOpenedAndSavedImportsAsTheSameTable) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) GTEST_SKIP() << "soffice (Debian's libreoffice-calc-nogui) is not installed";
    // Values that a spreadsheet likes to change: 007 would become 7 if its column were read as a
    // number, and =1+2 or @A1 could be taken for formulas.
    brands({{"Müller", "Grüße; \"aus\" Köln", "", "007"}, {"مارلبورو", "أحمر", "شركة", "-100"}, {"=1+2", "x", "F", "@A1"}});
    const std::string before = table();
    ASSERT_EQ(run({"brands", "export", file("brands.csv")}).code, 0);
    // Opened as UTF-8 with ";" between fields and every column as text, saved the same way.
    QProcess calc;
    // A profile of its own keeps this run apart from the user's settings and from an office
    // instance that may already be open.
    calc.start(soffice, {"-env:UserInstallation=file://" + file("profile"), "--headless",
                         "--infilter=Text - txt - csv (StarCalc):59,34,76,1,1/2/2/2/3/2/4/2",
                         "--convert-to", "csv:Text - txt - csv (StarCalc):59,34,76,1", "--outdir", file("calc"),
                         file("brands.csv")});
    ASSERT_TRUE(calc.waitForFinished(120000));
    const QByteArray saved = read("calc/brands.csv");
    // The wait above only shows that soffice ended. Whether it wrote the converted file is seen
    // here, with its own output as the message.
    ASSERT_NE(saved, "<missing>") << calc.readAll().toStdString();
    brands({});
    const Outcome r = import(saved);
    EXPECT_EQ(r.code, 0) << saved.toStdString() << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(table(), before) << saved.toStdString();
}

}  // namespace
