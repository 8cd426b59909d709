#pragma once
// The definitions table PRESET_DEFS of a test installation: made from the library's own
// schema script, rows added with the columns that the tests set.
#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <optional>
#include <string>

namespace preset_defs_table {

// One row. A text left out (nullopt) is NULL; machine_type given as text is stored as the
// column makes it (a plain number becomes an integer).
struct Row {
    std::optional<std::string> machine_type;
    std::optional<std::string> var_name;
    int offset_or_bitno = 0;
    double abs_min = 0, abs_max = 0, Min = 0, Max = 0;
    int Pass = 0;
};

// The library's schema script of PRESET_DEFS (settings/preset_defs_schema.sql); a script that
// cannot be read fails the running test and yields nothing.
std::string schemaScript();

// Adds a row through `db` and returns its rowid.
int64_t add(SQLite::Database& db, const Row& row);

}  // namespace preset_defs_table
