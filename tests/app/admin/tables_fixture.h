#pragma once
// tessaro-admin on an installation with a brand table (four text columns and one the import
// must keep) and a definitions table.
#include "admin_fixture.h"

class Tables : public Admin {
protected:
    Tables() {
        SQLite::Database db(file("root/Parameter/Brand.mdb").toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE Brand (BrandNameShort TEXT, BrandNameLong TEXT, CompanyName TEXT, BrandCode TEXT,"
                " Extra TEXT DEFAULT 'kept')");
    }

    void brands(const std::vector<std::vector<std::string>>& rows) const {
        SQLite::Database db(file("root/Parameter/Brand.mdb").toStdString(), SQLite::OPEN_READWRITE);
        db.exec("DELETE FROM Brand");
        for (const auto& r : rows) {
            SQLite::Statement s(db, "INSERT INTO Brand (BrandNameShort, BrandNameLong, CompanyName, BrandCode) VALUES (?,?,?,?)");
            for (int i = 0; i < 4; ++i) s.bind(i + 1, r[i]);
            s.exec();
        }
    }
    // The table as text, one row a line, fields between bars.
    std::string table() const {
        // Allowed to write, so that the journal of a killed import is rolled back as the next
        // reader of the panel rolls it back.
        SQLite::Database db(file("root/Parameter/Brand.mdb").toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement s(db, "SELECT quote(BrandNameShort), quote(BrandNameLong), quote(CompanyName), quote(BrandCode),"
                                " quote(Extra) FROM Brand ORDER BY rowid");
        std::string text;
        while (s.executeStep()) {
            for (int i = 0; i < 5; ++i) text += s.getColumn(i).getString() + "|";
            text += "\n";
        }
        return text;
    }
    void defs(const char* rows) const {
        SQLite::Database db(file("root/Tessaro/Tessaro.mdb").toStdString(), SQLite::OPEN_READWRITE);
        db.exec("DELETE FROM PRESET_DEFS");
        db.exec(std::string("INSERT INTO PRESET_DEFS (machine_type, var_name, offset_or_bitno, abs_min, abs_max, Min, Max, "
                            "Pass) VALUES ") + rows);
    }
    Outcome import(const QByteArray& csv, QStringList options = {}) const {
        write("in.csv", csv);
        return run(QStringList{"brands", "import", file("in.csv")} + options);
    }
};
