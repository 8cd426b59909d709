// Saving the definitions into a database that cannot take the whole save: a table that lacks
// one of the six columns, a file that refuses every write or every read. The operator's edits
// of the other columns are kept, and each such fault is reported once per save.
#include "outside/database/database.h"
#include "settings/preset_defs.h"
#include "tests/settings/defs_fixture.h"
#include "tests/support/child_process.h"

#include <algorithm>
#include <string>

using namespace child_process;

namespace {

const char* const sixColumns[] = {"abs_max", "abs_min", "offset_or_bitno", "Max", "Min", "Pass"};

class DefsSaveFaults : public DefsFixture {
protected:
    // A PRESET_DEFS of the six columns less `missing`, with `rows` rows of machine type 0.
    void tableWithout(const std::string& missing, int rows) {
        std::string columns = "machine_type INTEGER, var_name TEXT";
        std::string names = "machine_type, var_name";
        std::string values = "0, 'v'";
        for (const char* c : sixColumns) {
            if (c == missing) continue;
            columns += std::string(", ") + c + " REAL";
            names += std::string(", ") + c;
            values += ", 1";
        }
        createDatabase("CREATE TABLE PRESET_DEFS (" + columns + ");");
        SQLite::Database db = connection();
        SQLite::Transaction t(db);
        for (int i = 0; i < rows; ++i) db.exec("INSERT INTO PRESET_DEFS (" + names + ") VALUES (" + values + ")");
        t.commit();
    }
    // The reports since the last call, as "number: description" lines.
    std::string takeReports() {
        std::string text;
        for (const auto& r : recorders.log->reports) {
            text += std::to_string(static_cast<long long>(r.number)) + " " + r.procedure.toStdString() + ": " +
                    r.description.toStdString() + "\n";
        }
        recorders.log->reports.clear();
        return text;
    }
};

// Each of the six columns missing in turn: the edits of the other five reach every row, and
// the missing column is named once for the whole save.
TEST_F(DefsSaveFaults, ATableWithoutOneColumnKeepsTheOthersAndNamesTheMissingOne) {
    for (const std::string missing : sixColumns) {
        SCOPED_TRACE(missing);
        tableWithout(missing, 3);
        ASSERT_EQ(INI_Datenbank_Einlesen(defsName, "0", "alle"), 3);
        takeReports();  // loading reports the missing column of each row
        for (int i = 1; i <= 3; ++i) {
            Defs(i).abs_max = 100 + i;
            Defs(i).abs_min = -i;
            Defs(i).offset_or_bitno = static_cast<int16_t>(i);
            Defs(i).Max = 90 + i;
            Defs(i).Min = 10 + i;
            Defs(i).Pass = static_cast<int16_t>(i);
        }
        INI_Datenbank_Schreiben(defsName, "alle");
        const std::string reports = takeReports();
        EXPECT_EQ(std::count(reports.begin(), reports.end(), '\n'), 1) << reports;
        EXPECT_NE(reports.find("INI_Datenbank_Schreiben: "), std::string::npos) << reports;
        EXPECT_NE(reports.find("no column '" + missing + "'"), std::string::npos) << reports;
        for (int i = 1; i <= 3; ++i) {
            const std::string expected[] = {std::to_string(100 + i) + ".0", std::to_string(-i) + ".0",
                                            std::to_string(i) + ".0", std::to_string(90 + i) + ".0",
                                            std::to_string(10 + i) + ".0", std::to_string(i) + ".0"};
            for (int c = 0; c < 6; ++c) {
                if (sixColumns[c] == missing) continue;
                EXPECT_EQ(column(i, sixColumns[c]), expected[c]) << "row " << i << ", " << sixColumns[c];
            }
        }
    }
}

// A database that refuses every write (a read-only file; root writes any file, so the save
// runs as an unprivileged user): one report for the save, not one per row, and nothing is
// changed.
TEST_F(DefsSaveFaults, ADatabaseThatRefusesEveryWriteIsReportedOncePerSave) {
    {
        SQLite::Database db = connection();
        SQLite::Transaction t(db);
        for (int i = 0; i < 350; ++i) {
            preset_defs_table::add(db, {std::string("0"), "v" + std::to_string(i), 0, 0, 100, 10, 90, 1});
        }
        t.commit();
    }
    const std::string before = dump();
    openToEveryone(root.path());
    openToEveryone(path("Tessaro"));
    giveToUnprivileged(path("Tessaro/Tessaro.mdb"));
    ASSERT_TRUE(QFile::setPermissions(path("Tessaro/Tessaro.mdb"), QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                                       QFileDevice::ReadOther));
    const std::string seen = inChild({.unprivileged = true}, [&] {
        const int16_t n = INI_Datenbank_Einlesen(defsName, "0", "alle");
        for (int16_t i = 1; i <= n; ++i) Defs(i).Max = 7;
        INI_Datenbank_Schreiben(defsName, "alle");
        return std::to_string(n) + "\n" + takeReports();
    });
    EXPECT_EQ(seen.substr(0, seen.find('\n')), "350") << seen;
    const std::string reports = seen.substr(seen.find('\n') + 1);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), '\n'), 1) << reports;
    EXPECT_EQ(reports.rfind(std::to_string(sqliteFailureBase + 8) + " INI_Datenbank_Schreiben: ", 0), 0u) << reports;
    EXPECT_EQ(dump(), before);
}

// A database the user may not read: the load and the save are reported once each, the loaded
// table stays as it was.
TEST_F(DefsSaveFaults, AnUnreadableDatabaseIsReportedOncePerLoadAndSave) {
    add({"0", "timer"});
    openToEveryone(root.path());
    openToEveryone(path("Tessaro"));
    giveToUnprivileged(path("Tessaro/Tessaro.mdb"));
    ASSERT_TRUE(QFile::setPermissions(path("Tessaro/Tessaro.mdb"), QFileDevice::Permissions()));
    const std::string seen = inChild({.unprivileged = true}, [&] {
        const int16_t n = INI_Datenbank_Einlesen(defsName, "0", "alle");
        INI_Datenbank_Schreiben(defsName, "alle");
        return std::to_string(n) + " " + std::to_string(DefAnzahl) + "\n" + takeReports();
    });
    EXPECT_EQ(seen.substr(0, seen.find('\n')), "0 0") << seen;
    const std::string reports = seen.substr(seen.find('\n') + 1);
    const std::string cantOpen = std::to_string(sqliteCantOpenFailure);
    EXPECT_EQ(reports.rfind(cantOpen + " INI_Datenbank_Einlesen: ", 0), 0u) << reports;
    EXPECT_NE(reports.find("\n" + cantOpen + " INI_Datenbank_Schreiben: "), std::string::npos) << reports;
    EXPECT_EQ(std::count(reports.begin(), reports.end(), '\n'), 2) << reports;
}

}  // namespace
