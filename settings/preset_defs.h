#pragma once
// The preset definition table: rows of PRESET_DEFS (limits and access level of each value the
// presets page lets an operator edit), loaded for one machine type into the module-wide table
// Defs, looked up by variable name and offset, and written back into the very rows they came
// from.
//
// The definitions database is an SQLite file; a row's bookmark is its rowid, and the order of
// the query is rowid order. A save runs in one transaction: a crash or a second writer leaves
// the old table or the new one, never a mix. A database locked by another writer is waited
// for a bounded time (Database::defaultBusyTimeoutMs), then reported; the table is untouched.
#include "values/checked_array.h"
#include "values/variant.h"

#include <QString>
#include <array>
#include <cstdint>

// The six columns that loading converts and saving writes, in the order of the save.
enum class PresetColumn : uint8_t { abs_max, abs_min, offset_or_bitno, Max, Min, Pass };
inline constexpr int presetColumnCount = 6;

// What loading could not convert, so that saving does not write stale content back.
struct PresetLoadState {
    // Bit (1 << column) set: that column could not be converted when the row was loaded, and
    // its field kept its earlier content.
    uint8_t notConverted = 0;
    // The fields' contents right after loading (in PresetColumn order). A field that was not
    // converted is written back only once it differs from this, i.e. after an edit.
    std::array<double, presetColumnCount> afterLoading{};

    bool operator==(const PresetLoadState&) const = default;
};

// One loaded row. A plain value: the presets page copies whole records in and out of Defs.
struct PresetDef {
    Variant Bookmark;  // opaque position of the row (a byte array); empty until loaded
    QString var_name;
    int16_t offset_or_bitno = 0;
    double abs_min = 0;
    double abs_max = 0;
    double Min = 0;
    double Max = 0;
    int16_t Pass = 0;
    PresetLoadState loadState;  // travels with the record; callers leave it alone

    bool operator==(const PresetDef&) const = default;
};

// The loaded definitions, 1-based, in the order of the query; entries above DefAnzahl keep
// the content of an earlier, larger load and are never consulted.
extern CheckedArray<PresetDef, 1, 350> Defs;
extern int16_t DefAnzahl;  // valid entries, 0 to 350

// Loads the rows of PRESET_DEFS whose machine_type equals Maschinentyp (a numeric column
// compares with its numeric value) and whose var_name equals Filter, or all of them when
// Filter is exactly "alle"; both comparisons are exact and case-sensitive, a null never
// matches (a null var_name is taken with "alle"). Stores them in Defs(1 …), sets DefAnzahl
// and returns it. A taken row beyond 350 is reported and skipped. A column that cannot be
// converted is reported; its field keeps its earlier content. When the database cannot be
// opened or read, the failure is reported, Defs and DefAnzahl stay as they were and the
// result is 0.
int16_t INI_Datenbank_Einlesen(const QString& DBDatei, const QString& Maschinentyp, const QString& Filter);

// The index of the last entry whose var_name equals VarName without regard to letter case
// and whose offset_or_bitno equals OffsetOrBitNo, or -1.
int16_t INI_Daten_Lesen(const QString& VarName, int16_t OffsetOrBitNo);

// Writes the columns abs_max, abs_min, offset_or_bitno, Max, Min, Pass of every entry whose
// var_name equals Filter without regard to letter case (every entry when Filter is exactly
// "alle") into the row its Bookmark names, all in one transaction. A column that could not be
// converted on loading, and was not edited since, is left as it is in the row. A failure of
// one definition is reported and the others are still written; a failure of the whole save
// (open, lock, commit) or of the whole database (read-only, full, I/O error) is reported once
// and nothing is written. A table that lacks one of the six columns is saved column by
// column: each missing column is reported once for the save, the others are written.
void INI_Datenbank_Schreiben(const QString& DBDatei, const QString& Filter);

// The bookmark of a row, and the row a bookmark names (raises 3159 "Not a valid bookmark"
// for anything else).
Variant presetBookmark(int64_t rowid);
int64_t presetBookmarkRow(const Variant& bookmark);

// Back to the state at loading of the library: every entry empty, DefAnzahl 0 (tests).
void resetPresetDefs();
