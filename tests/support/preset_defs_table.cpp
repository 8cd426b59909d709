/*
 * Supplies the text of the PRESET_DEFS schema from the source tree and inserts single rows for the
 * tests. The caller must have run the script on its database before the first row goes in.
 */
#include "tests/support/preset_defs_table.h"

#include <QFile>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

namespace preset_defs_table {

std::string schemaScript() {
    QFile f(QStringLiteral(TESSARO_SOURCE_DIR "/settings/preset_defs_schema.sql"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << "schema script " << f.fileName().toStdString();
    return f.readAll().toStdString();
}

int64_t add(SQLite::Database& db, const Row& row) {
    SQLite::Statement s(db,
                        "INSERT INTO PRESET_DEFS (machine_type, var_name, offset_or_bitno, abs_min, abs_max, Min, Max, Pass)"
                        " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // The one-argument bind stores NULL, so a text left out stays distinct from an empty one.
    if (row.machine_type) s.bind(1, *row.machine_type); else s.bind(1);
    if (row.var_name) s.bind(2, *row.var_name); else s.bind(2);
    s.bind(3, row.offset_or_bitno);
    s.bind(4, row.abs_min);
    s.bind(5, row.abs_max);
    s.bind(6, row.Min);
    s.bind(7, row.Max);
    s.bind(8, row.Pass);
    s.exec();
    return db.getLastInsertRowid();
}

}  // namespace preset_defs_table
