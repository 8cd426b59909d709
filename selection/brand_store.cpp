#include "selection/brand_store.h"

#include "common/error_reporting.h"
#include "outside/database/database.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// A rowid as a bound value: a Long where it fits, else a Double (exact up to 2^53).
Variant rowidValue(int64_t rowid) {
    if (rowid >= INT32_MIN && rowid <= INT32_MAX) return Variant(static_cast<int32_t>(rowid));
    return Variant(static_cast<double>(rowid));
}

// The four columns, in the order in which a row is read and written.
constexpr std::array<const char*, 4> kColumns{"BrandNameShort", "BrandNameLong", "CompanyName", "BrandCode"};

// The fields of a record in the order of kColumns.
std::array<QString*, 4> fieldsOf(BrandRecord& r) { return {&r.NameKurz, &r.NameLang, &r.FirmenName, &r.Code}; }
std::array<const QString*, 4> fieldsOf(const BrandRecord& r) {
    return {&r.NameKurz, &r.NameLang, &r.FirmenName, &r.Code};
}

// A name that the file service could not resolve to an existing file ("") opens nothing and
// is reported as the runtime's "File not found", naming the database as the control knows it.
std::unique_ptr<Database> openBrandDatabase(const QString& fileName, Database::Mode mode) {
    if (fileName.isEmpty()) {
        throw Failure(53, QStringLiteral("File not found: '%1'").arg(kBrandDatabase));
    }
    return std::make_unique<Database>(fileName, mode);
}

// A value that the table refuses (a constraint, a type it will not store, a text too long):
// one statement fails, the transaction stays intact and the write-back goes on.
bool refusedValue(const Failure& f) {
    const int32_t code = f.number() - sqliteFailureBase;
    return code == 18 || code == 19 || code == 20;  // SQLITE_TOOBIG, SQLITE_CONSTRAINT, SQLITE_MISMATCH
}

// Runs one write; a refused value goes to `onRefused`, any other failure ends the write-back.
// A refusal that ended the transaction as well (a conflict clause of ROLLBACK or FAIL in the
// table's definition) ends it too: the statements after it would no longer be one change.
template <typename Write, typename OnRefused>
void writeOrFallBack(Database& db, const Procedure& p, Write&& write, OnRefused&& onRefused) {
    p.handled(write, [&](const Failure& f) {
        if (!refusedValue(f) || !db.inTransaction()) throw f;
        onRefused();
    });
}

// Sets the four columns of one existing row. When the table refuses the row, each column is
// set on its own, so that only the refused column is reported and the others are stored.
void overwriteRow(Database& db, int64_t rowid, const BrandRecord& r, const Procedure& p) {
    const auto f = fieldsOf(r);
    const Variant id = rowidValue(rowid);
    writeOrFallBack(
        db, p,
        [&] {
            db.execute("UPDATE Brand SET BrandNameShort = ?, BrandNameLong = ?, CompanyName = ?, BrandCode = ? "
                       "WHERE rowid = ?",
                       {Variant(*f[0]), Variant(*f[1]), Variant(*f[2]), Variant(*f[3]), id});
        },
        [&] {
            static constexpr std::array<const char*, 4> single{
                "UPDATE Brand SET BrandNameShort = ? WHERE rowid = ?",
                "UPDATE Brand SET BrandNameLong = ? WHERE rowid = ?",
                "UPDATE Brand SET CompanyName = ? WHERE rowid = ?",
                "UPDATE Brand SET BrandCode = ? WHERE rowid = ?"};
            for (std::size_t c = 0; c < single.size(); ++c) {
                writeOrFallBack(db, p, [&] { db.execute(single[c], {Variant(*f[c]), id}); },
                                [&] { p.report(Failure(sqliteFailureBase + 19,
                                                       QStringLiteral("The brand table refuses '%1' in column %2")
                                                           .arg(*f[c], QString::fromLatin1(kColumns[c])),
                                                       QStringLiteral("SQLite"))); });
            }
        });
}

// Appends one row. When the table refuses it, a row of the table's defaults is appended and
// its columns are set one by one, as a new row whose fields are assigned one at a time.
void appendRow(Database& db, const BrandRecord& r, const Procedure& p) {
    const auto f = fieldsOf(r);
    writeOrFallBack(
        db, p,
        [&] {
            db.execute("INSERT INTO Brand (BrandNameShort, BrandNameLong, CompanyName, BrandCode) "
                       "VALUES (?, ?, ?, ?)",
                       {Variant(*f[0]), Variant(*f[1]), Variant(*f[2]), Variant(*f[3])});
        },
        [&] {
            bool added = false;
            writeOrFallBack(db, p, [&] { db.execute("INSERT INTO Brand DEFAULT VALUES"); added = true; },
                            [&] { p.report(Failure(sqliteFailureBase + 19,
                                                   QStringLiteral("The brand table refuses the new brand '%1'")
                                                       .arg(r.NameKurz),
                                                   QStringLiteral("SQLite"))); });
            if (added) overwriteRow(db, db.lastInsertRowid(), r, p);
        });
}

}  // namespace

void readBrandTable(const QString& fileName, SelectionState& s, const Procedure& p) {
    s.listReadComplete = false;
    std::unique_ptr<Database> db;
    p([&] { db = openBrandDatabase(fileName, Database::Mode::Read); });
    if (!db) return;  // nothing to read: the list stays empty and no further step reports

    int rows = 0;
    const bool complete = p([&] {
        // The columns are named, so that a table lacking one fails here once, before any row.
        db->query("SELECT BrandNameShort, BrandNameLong, CompanyName, BrandCode FROM Brand ORDER BY rowid", {},
                  [&](const DatabaseRow& row) {
                      ++rows;
                      if (s.Anzahl >= kListCapacity) return;
                      s.Anzahl = addInteger(s.Anzahl, 1);
                      auto fields = fieldsOf(s.Liste(s.Anzahl));
                      for (int c = 0; c < 4; ++c) {
                          p([&] {
                              const Variant& v = row.value(c);
                              if (v.isNull()) {
                                  throw Failure(94, QStringLiteral("Invalid use of Null: column %1 of brand %2 in '%3'")
                                                        .arg(QString::fromLatin1(kColumns[static_cast<std::size_t>(c)]))
                                                        .arg(s.Anzahl)
                                                        .arg(fileName));
                              }
                              *fields[static_cast<std::size_t>(c)] = v.toString();
                          });
                      }
                  });
    });
    db.reset();
    if (rows > kListCapacity) {
        p.report(Failure(9, QStringLiteral("The brand table in '%1' holds %2 brands; the list holds the first %3, "
                                           "and storing the list leaves the others unchanged")
                                .arg(fileName)
                                .arg(rows)
                                .arg(kListCapacity)));
    }
    s.listReadComplete = complete;
}

void preselectStartBrand(SelectionState& s) {
    for (int16_t pos = 1; pos <= s.Anzahl; ++pos) {
        const BrandRecord& r = s.Liste(pos);
        if (r.Code == s.StartWerte.Code && r.FirmenName == s.StartWerte.FirmenName &&
            r.NameKurz == s.StartWerte.NameKurz && r.NameLang == s.StartWerte.NameLang) {
            s.Gewaehlt = pos;
        }
    }
}

void placePage(SelectionState& s) {
    s.Versatz = s.Gewaehlt >= 1 ? static_cast<int16_t>(s.Gewaehlt - 1) : int16_t{0};
    if (s.Anzahl < s.Versatz + kPageRows) s.Versatz = lastPageOffset(s.Anzahl);
}

void writeBrandTable(const QString& fileName, const SelectionState& s, const Procedure& p) {
    std::unique_ptr<Database> db;
    p([&] { db = openBrandDatabase(fileName, Database::Mode::Write); });
    if (!db) return;

    p([&] {
        db->transaction([&] {
            std::vector<int64_t> rowids;
            db->query("SELECT rowid FROM Brand ORDER BY rowid", {}, [&](const DatabaseRow& row) {
                rowids.push_back(static_cast<int64_t>(row.value(0).toDouble()));
            });
            // Only the rows that a reading can take belong to the list.
            const std::size_t listRows = std::min<std::size_t>(rowids.size(), kListCapacity);
            int16_t i = 0;
            for (std::size_t k = 0; k < listRows; ++k) {
                if (i < s.Anzahl) {
                    ++i;
                    overwriteRow(*db, rowids[k], s.Liste(i), p);
                } else {
                    db->execute("DELETE FROM Brand WHERE rowid = ?", {rowidValue(rowids[k])});
                }
            }
            while (i < s.Anzahl) {
                ++i;
                appendRow(*db, s.Liste(i), p);
            }
        });
    });
}
