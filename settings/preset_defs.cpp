#include "settings/preset_defs.h"

#include "common/error_reporting.h"
#include "common/file_names.h"
#include "outside/database/database.h"
#include "settings/defs_check.h"
#include "settings/text_case.h"

#include <array>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

CheckedArray<PresetDef, 1, 350> Defs;
int16_t DefAnzahl = 0;

namespace {

const QString allFilter = QStringLiteral("alle");

// Every row of the table in rowid order, the rowid first. SQL fixed here; no value goes in.
constexpr const char* selectAll = "SELECT PRESET_DEFS.rowid, PRESET_DEFS.* FROM PRESET_DEFS ORDER BY PRESET_DEFS.rowid";

// One statement for all six columns, in the order abs_max, abs_min, offset_or_bitno, Max,
// Min, Pass; a column whose flag is 0 keeps its value.
constexpr const char* updateRow =
    "UPDATE PRESET_DEFS SET "
    "abs_max = CASE WHEN ?1 THEN ?2 ELSE abs_max END, "
    "abs_min = CASE WHEN ?3 THEN ?4 ELSE abs_min END, "
    "offset_or_bitno = CASE WHEN ?5 THEN ?6 ELSE offset_or_bitno END, "
    "Max = CASE WHEN ?7 THEN ?8 ELSE Max END, "
    "Min = CASE WHEN ?9 THEN ?10 ELSE Min END, "
    "Pass = CASE WHEN ?11 THEN ?12 ELSE Pass END "
    "WHERE rowid = ?13";

Failure notABookmark() { return {3159, QStringLiteral("Not a valid bookmark")}; }

uint8_t bit(PresetColumn c) { return static_cast<uint8_t>(1u << static_cast<unsigned>(c)); }

double fieldValue(const PresetDef& d, PresetColumn c) {
    switch (c) {
    case PresetColumn::abs_max: return d.abs_max;
    case PresetColumn::abs_min: return d.abs_min;
    case PresetColumn::offset_or_bitno: return d.offset_or_bitno;
    case PresetColumn::Max: return d.Max;
    case PresetColumn::Min: return d.Min;
    case PresetColumn::Pass: return d.Pass;
    }
    return 0;
}

constexpr PresetColumn columns[presetColumnCount] = {PresetColumn::abs_max, PresetColumn::abs_min,
                                                      PresetColumn::offset_or_bitno, PresetColumn::Max,
                                                      PresetColumn::Min, PresetColumn::Pass};

// The machine type that a load takes, as text and as the number it converts to. The number is
// converted once per load, not once per row (the conversion parses the text); a text that is
// no number keeps its failure, raised again by every row that compares a number with it.
class MachineType {
public:
    explicit MachineType(const QString& text) : text_(text) {
        try {
            number_ = Variant(text).toDouble();
        } catch (const Failure& f) {
            failure_ = f;
        }
    }
    const QString& text() const { return text_; }
    double number() const {
        if (failure_) throw *failure_;
        return number_;
    }

private:
    QString text_;
    double number_ = 0;
    std::optional<Failure> failure_;
};

// machine_type = Maschinentyp: text against text exactly, a number against the number of
// Maschinentyp (text that is no number is a type mismatch); null matches nothing.
bool machineTypeMatches(const Variant& machineType, const MachineType& Maschinentyp) {
    if (machineType.isNull() || machineType.isEmpty()) return false;
    if (machineType.kind() == Variant::Kind::String) return machineType.toString() == Maschinentyp.text();
    return machineType.toDouble() == Maschinentyp.number();
}

bool filterMatches(const Variant& varName, const QString& Filter) {
    if (Filter == allFilter) return true;
    if (varName.isNull() || varName.isEmpty()) return false;
    return varName.toString() == Filter;
}

// Stores one taken row, field by field in the order abs_max, abs_min, offset_or_bitno, Max,
// Min, Pass, var_name; a field whose column cannot be converted is reported and keeps its
// content.
void storeRow(const Procedure& p, const DatabaseRow& row, PresetDef& d) {
    p([&] { d.Bookmark = presetBookmark(static_cast<int64_t>(row.value(0).toDouble())); });
    uint8_t notConverted = 0;
    auto number = [&](PresetColumn c, const char* name, auto& field) {
        const bool ok = p([&] {
            const Variant& v = row.value(QString::fromLatin1(name));
            if constexpr (std::is_same_v<std::decay_t<decltype(field)>, double>) {
                field = v.toDouble();
            } else {
                field = v.toInteger();
            }
        });
        if (!ok) notConverted |= bit(c);
    };
    number(PresetColumn::abs_max, "abs_max", d.abs_max);
    number(PresetColumn::abs_min, "abs_min", d.abs_min);
    number(PresetColumn::offset_or_bitno, "offset_or_bitno", d.offset_or_bitno);
    number(PresetColumn::Max, "Max", d.Max);
    number(PresetColumn::Min, "Min", d.Min);
    number(PresetColumn::Pass, "Pass", d.Pass);
    p([&] { d.var_name = row.value(QStringLiteral("var_name")).toString(); });
    d.loadState.notConverted = notConverted;
    for (int c = 0; c < presetColumnCount; ++c) d.loadState.afterLoading[c] = fieldValue(d, columns[c]);
}

// The same six columns one statement each, for a table that lacks one of them (the row's
// statement then fails as a whole). Fixed SQL; the column names are the code's own.
constexpr const char* updateColumn[presetColumnCount] = {
    "UPDATE PRESET_DEFS SET abs_max = ?1 WHERE rowid = ?2", "UPDATE PRESET_DEFS SET abs_min = ?1 WHERE rowid = ?2",
    "UPDATE PRESET_DEFS SET offset_or_bitno = ?1 WHERE rowid = ?2", "UPDATE PRESET_DEFS SET Max = ?1 WHERE rowid = ?2",
    "UPDATE PRESET_DEFS SET Min = ?1 WHERE rowid = ?2", "UPDATE PRESET_DEFS SET Pass = ?1 WHERE rowid = ?2"};
constexpr const char* columnNames[presetColumnCount] = {"abs_max", "abs_min", "offset_or_bitno", "Max", "Min", "Pass"};

// What one save has learnt of the table: once a column is found missing, every row is saved
// column by column, without the missing ones.
struct SaveColumns {
    bool columnWise = false;
    std::array<bool, presetColumnCount> present{true, true, true, true, true, true};
};

// Failures of the whole database rather than of one row (a read-only file or mount, a full
// disk, an I/O error, a damaged or locked file): no later row would fare better.
bool failsTheWholeSave(const Failure& f) {
    switch (f.number() - sqliteFailureBase) {
    case 3:   // SQLITE_PERM
    case 5:   // SQLITE_BUSY
    case 6:   // SQLITE_LOCKED
    case 8:   // SQLITE_READONLY
    case 10:  // SQLITE_IOERR
    case 11:  // SQLITE_CORRUPT
    case 13:  // SQLITE_FULL
    case 14:  // SQLITE_CANTOPEN
    case 26:  // SQLITE_NOTADB
        return true;
    default: return false;
    }
}

// Whether column c of d goes into its row, and the value it gets.
bool writesColumn(const PresetDef& d, PresetColumn c) {
    // A column that could not be read is not written back with the stale field content,
    // unless the field was changed since (an edit is the operator's new value).
    return !(d.loadState.notConverted & bit(c)) || fieldValue(d, c) != d.loadState.afterLoading[static_cast<int>(c)];
}

Variant columnValue(const PresetDef& d, PresetColumn c) {
    if (c == PresetColumn::offset_or_bitno) return Variant(d.offset_or_bitno);
    if (c == PresetColumn::Pass) return Variant(d.Pass);
    return Variant(fieldValue(d, c));
}

// After the row's statement failed with SQLITE_ERROR: the six columns that the table lacks.
// Each is reported once for the save, and the save goes on column by column. False when none
// is missing (the failure was another one).
bool findMissingColumns(const Procedure& p, Database& db, SaveColumns& cols) {
    QStringList names;
    db.query("PRAGMA table_info(PRESET_DEFS)", {},
             [&](const DatabaseRow& row) { names << row.value(QStringLiteral("name")).toString(); });
    bool missing = false;
    for (int c = 0; c < presetColumnCount; ++c) {
        cols.present[c] = names.contains(QLatin1String(columnNames[c]), Qt::CaseInsensitive);
        if (cols.present[c]) continue;
        missing = true;
        p.report(Failure(sqliteErrorFailure,
                         QStringLiteral("Database '%1': table PRESET_DEFS has no column '%2'; it is not saved")
                             .arg(db.fileName(), QLatin1String(columnNames[c])),
                         QStringLiteral("SQLite")));
    }
    cols.columnWise = missing;
    return missing;
}

void writeColumns(Database& db, const PresetDef& d, int64_t rowid, const SaveColumns& cols) {
    bool checked = false;
    for (PresetColumn c : columns) {
        const int i = static_cast<int>(c);
        if (!cols.present[i] || !writesColumn(d, c)) continue;
        if (db.execute(updateColumn[i], {columnValue(d, c), Variant(static_cast<double>(rowid))}) == 0) throw notABookmark();
        checked = true;
    }
    if (!checked) {  // nothing to write: the row must still be there
        bool found = false;
        db.query("SELECT rowid FROM PRESET_DEFS WHERE rowid = ?1", {Variant(static_cast<double>(rowid))},
                 [&](const DatabaseRow&) { found = true; });
        if (!found) throw notABookmark();
    }
}

void writeRow(const Procedure& p, Database& db, const PresetDef& d, SaveColumns& cols) {
    const int64_t rowid = presetBookmarkRow(d.Bookmark);
    if (cols.columnWise) return writeColumns(db, d, rowid, cols);
    std::vector<Variant> parameters;
    for (PresetColumn c : columns) {
        parameters.emplace_back(static_cast<int32_t>(writesColumn(d, c) ? 1 : 0));
        parameters.push_back(columnValue(d, c));
    }
    parameters.emplace_back(static_cast<double>(rowid));
    int changed = 0;
    try {
        changed = db.execute(updateRow, parameters);
    } catch (const Failure& f) {
        if (f.number() != sqliteErrorFailure || !findMissingColumns(p, db, cols)) throw;
        return writeColumns(db, d, rowid, cols);
    }
    if (changed == 0) throw notABookmark();
}

}  // namespace

Variant presetBookmark(int64_t rowid) {
    std::vector<Variant> bytes;
    for (int i = 0; i < 8; ++i) bytes.emplace_back(static_cast<uint8_t>((static_cast<uint64_t>(rowid) >> (8 * i)) & 0xFF));
    return Variant(VariantArray::ofValues(std::move(bytes)));
}

int64_t presetBookmarkRow(const Variant& bookmark) {
    if (!bookmark.isArray() || bookmark.array().count() != 8) throw notABookmark();
    uint64_t rowid = 0;
    for (int i = 0; i < 8; ++i) {
        const Variant& b = bookmark.array().items()[static_cast<std::size_t>(i)];
        if (b.kind() != Variant::Kind::Byte) throw notABookmark();
        rowid |= static_cast<uint64_t>(b.toByte()) << (8 * i);
    }
    return static_cast<int64_t>(rowid);
}

int16_t INI_Datenbank_Einlesen(const QString& DBDatei, const QString& Maschinentyp, const QString& Filter) {
    Procedure p{QStringLiteral("INI_Datenbank_Einlesen")};
    const QString fileName = HoleDateiNamen(DBDatei);
    // All rows are read before Defs is touched: a database that fails half-way leaves the
    // table as it was.
    std::vector<DatabaseRow> rows;
    const bool read = p([&] {
        Database db(fileName, Database::Mode::Read);
        db.query(selectAll, {}, [&](const DatabaseRow& row) { rows.push_back(row); });
    });
    if (!read) return 0;

    const MachineType machineType(Maschinentyp);
    int16_t i = 0;
    for (const DatabaseRow& row : rows) {
        bool taken = false;
        p([&] {
            taken = machineTypeMatches(row.value(QStringLiteral("machine_type")), machineType) &&
                    filterMatches(row.value(QStringLiteral("var_name")), Filter);
        });
        if (!taken) continue;
        if (i >= Defs.upper) {
            p.report(Failure::subscriptOutOfRange());  // the 351st and later: not stored
            continue;
        }
        ++i;
        storeRow(p, row, Defs(i));
        if (Defs(i).loadState.notConverted == 0) reportPresetRuleBreaks(p, Defs(i));
    }
    DefAnzahl = i;
    return i;
}

int16_t INI_Daten_Lesen(const QString& VarName, int16_t OffsetOrBitNo) {
    Procedure p{QStringLiteral("INI_Daten_Lesen")};
    int16_t result = -1;
    const QString wanted = upperCased(VarName);
    for (int16_t i = 1; i <= DefAnzahl; ++i) {
        p([&] {
            const PresetDef& d = Defs(i);
            if (equalsUpperCased(d.var_name, wanted) && d.offset_or_bitno == OffsetOrBitNo) result = i;
        });
    }
    return result;
}

void INI_Datenbank_Schreiben(const QString& DBDatei, const QString& Filter) {
    Procedure p{QStringLiteral("INI_Datenbank_Schreiben")};
    const QString fileName = HoleDateiNamen(DBDatei);
    std::unique_ptr<Database> db;
    if (!p([&] { db = std::make_unique<Database>(fileName, Database::Mode::Write); })) return;
    const QString wanted = upperCased(Filter);
    SaveColumns cols;
    p([&] {
        db->transaction([&] {
            // The table must be there before any row is written (a missing table fails here).
            db->query("SELECT rowid FROM PRESET_DEFS LIMIT 1", {}, [](const DatabaseRow&) {});
            for (int16_t i = 1; i <= DefAnzahl; ++i) {
                try {
                    const PresetDef& d = Defs(i);
                    if (Filter == allFilter || equalsUpperCased(d.var_name, wanted)) writeRow(p, *db, d, cols);
                } catch (...) {
                    const Failure f = asFailure(std::current_exception());
                    // A failure of the whole database, or one after which SQLite has ended the
                    // transaction itself (writing on would commit row by row): the save stops
                    // with this one report, and nothing of it is kept.
                    if (failsTheWholeSave(f) || !db->inTransaction()) {
                        throw Failure(f.number(), f.description() + QStringLiteral("; nothing was saved"), f.source());
                    }
                    p.report(f);
                }
            }
        });
    });
}

void resetPresetDefs() {
    Defs.fill(PresetDef{});
    DefAnzahl = 0;
    resetPresetRuleReports();
}
