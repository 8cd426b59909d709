#pragma once
// A definitions database "Tessaro\Tessaro.mdb" in a temporary installation folder, made from
// the schema script of PRESET_DEFS, with rows added through a second connection.
#include "tests/settings/settings_fixture.h"
#include "tests/support/preset_defs_table.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <optional>
#include <string>

inline const QString defsName = QStringLiteral("Tessaro\\Tessaro.mdb");

struct DefRow {
    std::optional<std::string> machine_type;  // bound as text when quoted in a text column
    std::optional<std::string> var_name;
    int offset_or_bitno = 0;
    double abs_min = 0, abs_max = 100, Min = 10, Max = 90;
    int Pass = 1;
};

class DefsFixture : public SettingsFixture {
protected:
    DefsFixture() { createDatabase(schemaScript()); }

    static std::string schemaScript() { return preset_defs_table::schemaScript(); }

    std::string dbPath() const { return path(QStringLiteral("Tessaro/Tessaro.mdb")).toStdString(); }

    void createDatabase(const std::string& script) {
        QDir().mkpath(path("Tessaro"));
        QFile::remove(path("Tessaro/Tessaro.mdb"));
        SQLite::Database db(dbPath(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(script);
    }

    SQLite::Database connection() const { return SQLite::Database(dbPath(), SQLite::OPEN_READWRITE); }

    // Adds a row; machine_type goes in as an integer when it is a plain number, else as text.
    int64_t add(const DefRow& r) const {
        SQLite::Database db = connection();
        return preset_defs_table::add(db, {r.machine_type, r.var_name, r.offset_or_bitno, r.abs_min, r.abs_max, r.Min,
                                           r.Max, r.Pass});
    }

    // One column of a row as text ("<null>" for NULL), as SQLite holds it.
    std::string column(int64_t rowid, const std::string& name) const {
        SQLite::Database db(dbPath(), SQLite::OPEN_READONLY);
        SQLite::Statement s(db, "SELECT quote(" + name + ") FROM PRESET_DEFS WHERE rowid = ?");
        s.bind(1, rowid);
        return s.executeStep() ? s.getColumn(0).getString() : "<no row>";
    }

    // The whole table as text, to show that a failed call changed nothing.
    std::string dump() const {
        SQLite::Database db(dbPath(), SQLite::OPEN_READONLY);
        SQLite::Statement s(db, "SELECT rowid, quote(machine_type), quote(var_name), quote(offset_or_bitno), quote(abs_min),"
                                " quote(abs_max), quote(Min), quote(Max), quote(Pass) FROM PRESET_DEFS ORDER BY rowid");
        std::string text;
        while (s.executeStep()) {
            for (int i = 0; i < s.getColumnCount(); ++i) text += s.getColumn(i).getString() + "|";
            text += "\n";
        }
        return text;
    }
};
