#include "selection/brand_store.h"

#include "common/error_reporting.h"
#include "outside/database/database.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

Variant rowidValue(int64_t rowid) { return rowidParameter(rowid); }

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

// A refusal that also ended the transaction (a conflict clause of ROLLBACK in the table's
// definition, a trigger's RAISE(ROLLBACK)) ends the write-back: the statements after it would
// no longer be one change.
bool refusedHere(const Failure& f, const Database& db, Refusal kind) {
    return refusalOf(f) == kind && db.inTransaction();
}

QString brandName(int16_t position, const BrandRecord& r) {
    return QStringLiteral("%1 '%2'").arg(position).arg(r.NameKurz);
}

void noteRefused(BrandTableWrite& outcome, int16_t position, const BrandRecord& r) {
    const QString name = brandName(position, r);
    if (outcome.refused.isEmpty() || outcome.refused.last() != name) outcome.refused << name;
}

// A failure of the table, restated for the brand it concerns.
Failure aboutBrand(const Failure& f, const QString& text) {
    return Failure(f.number(), text + QStringLiteral(": ") + engineMessage(f), f.source()).setDetail(f.detail());
}

// Runs a change of one row. A change that the table passes over without a word (a conflict
// clause of IGNORE, a trigger's RAISE(IGNORE)) changes no row: that is a refusal of the row
// all the same, or the brand would seem stored while the table still holds the old one.
void changeOneRow(Database& db, const char* sql, const std::vector<Variant>& values = {}) {
    if (db.execute(sql, values) == 0) throw ignoredChangeFailure();
}

// One row of the list to write: an existing row (its rowid, which may be any 64-bit number,
// 0 and negative ones included) to overwrite or, at position 0, to delete; or, without a
// rowid, one to append.
struct RowWrite {
    int16_t position;
    std::optional<int64_t> rowid;
};

// The outcome of one attempt at a row.
struct Attempt {
    bool done = false;
    std::optional<Failure> rowRefusal;   // why the table refused the row as a whole
    std::vector<Failure> valueRefusals;  // columns refused on their own, when done
};

// Sets the four columns of one row on their own: a refused value is kept for the report and
// its column keeps its content; a row-wide refusal on the way passes on.
void setColumnByColumn(Database& db, int64_t rowid, const RowWrite& w, const BrandRecord& r, Attempt& a) {
    static constexpr std::array<const char*, 4> single{
        "UPDATE Brand SET BrandNameShort = ? WHERE rowid = ?", "UPDATE Brand SET BrandNameLong = ? WHERE rowid = ?",
        "UPDATE Brand SET CompanyName = ? WHERE rowid = ?", "UPDATE Brand SET BrandCode = ? WHERE rowid = ?"};
    const auto f = fieldsOf(r);
    for (std::size_t c = 0; c < single.size(); ++c) {
        try {
            changeOneRow(db, single[c], {Variant(*f[c]), rowidValue(rowid)});
        } catch (const Failure& e) {
            if (!refusedHere(e, db, Refusal::Value)) throw;
            a.valueRefusals.push_back(aboutBrand(e, QStringLiteral("The brand table refuses '%1' in column %2 of brand %3")
                                                        .arg(*f[c], QString::fromLatin1(kColumns[c]),
                                                             brandName(w.position, r))));
        }
    }
}

// Writes one row whole. A refused value falls back to column by column (an appended row
// starts as a row of the table's defaults). Each try runs in a savepoint, so that a refusal
// leaves the row as it was even where the table's trigger had changed something before it
// refused (a RAISE(FAIL) keeps the statement's earlier changes). A refused row is the
// attempt's outcome; anything else passes on and ends the write-back.
Attempt attemptRow(Database& db, const RowWrite& w, const BrandRecord& r) {
    Attempt a;
    const auto f = fieldsOf(r);
    const std::vector<Variant> values{Variant(*f[0]), Variant(*f[1]), Variant(*f[2]), Variant(*f[3])};
    try {
        db.savepoint([&] {
            if (w.rowid) {
                std::vector<Variant> withId = values;
                withId.push_back(rowidValue(*w.rowid));
                changeOneRow(db,
                             "UPDATE Brand SET BrandNameShort = ?, BrandNameLong = ?, CompanyName = ?, BrandCode = ? "
                             "WHERE rowid = ?",
                             withId);
            } else {
                changeOneRow(
                    db, "INSERT INTO Brand (BrandNameShort, BrandNameLong, CompanyName, BrandCode) VALUES (?, ?, ?, ?)",
                    values);
            }
        });
        a.done = true;
        return a;
    } catch (const Failure& e) {
        if (refusedHere(e, db, Refusal::Row)) {
            a.rowRefusal = e;
            return a;
        }
        if (!refusedHere(e, db, Refusal::Value)) throw;
    }
    try {
        db.savepoint([&] {
            if (!w.rowid) changeOneRow(db, "INSERT INTO Brand DEFAULT VALUES");
            setColumnByColumn(db, w.rowid ? *w.rowid : db.lastInsertRowid(), w, r, a);
        });
        a.done = true;
    } catch (const Failure& e) {
        // After the savepoint, a refused value can only be the appended row of defaults itself.
        if (refusalOf(e) == Refusal::None || !db.inTransaction()) throw;
        a.rowRefusal = e;
        a.valueRefusals.clear();
    }
    return a;
}

// Deletes one surplus row; a row that the table will not give up (a foreign key, a trigger)
// is reported and stays, and the rest of the write-back is kept.
void deleteRow(Database& db, int64_t rowid, BrandTableWrite& outcome, const Procedure& p) {
    const auto remove = [&] { changeOneRow(db, "DELETE FROM Brand WHERE rowid = ?", {rowidValue(rowid)}); };
    p.handled([&] { db.savepoint(remove); },
              [&](const Failure& f) {
                  if (refusalOf(f) == Refusal::None || !db.inTransaction()) throw f;
                  QString name;
                  db.query("SELECT BrandNameShort FROM Brand WHERE rowid = ?", {rowidValue(rowid)},
                           [&](const DatabaseRow& row) { name = row.value(0).toString(); });
                  p.report(aboutBrand(f, QStringLiteral("The brand table refuses to delete brand '%1', which is "
                                                        "no longer in the list; it stays in the table")
                                             .arg(name)));
                  outcome.kept << name;
              });
}

// A row waiting for a key that another row holds, with the table's latest reason.
using Pending = std::vector<std::pair<RowWrite, Failure>>;
// Rows stored on a later try, with their refused values still to be reported.
using Stored = std::vector<std::pair<RowWrite, Attempt>>;

// Tries the waiting rows again, pass after pass, as long as a pass stores one more.
void retryPending(Database& db, const SelectionState& s, Pending& pending, Stored& stored) {
    for (bool progress = true; progress && !pending.empty();) {
        progress = false;
        for (auto it = pending.begin(); it != pending.end();) {
            Attempt a = attemptRow(db, it->first, s.Liste(it->first.position));
            if (a.done) {
                stored.emplace_back(it->first, std::move(a));
                it = pending.erase(it);
                progress = true;
            } else {
                it->second = *a.rowRefusal;
                ++it;
            }
        }
    }
}

struct NotPlaced {};

// Rows that trade keys among themselves (two brands that swap codes; a brand deleted and a
// new one with its code added, so that every brand after it moves up a row) wait for each
// other for ever. One of them is parked, its four columns set to NULL, which a unique key
// takes any number of times; the others are tried again, then the parked row itself. Unless
// the parked row is then stored, all of it is undone and the next one is tried.
void breakKeyCycles(Database& db, const SelectionState& s, Pending& pending, Stored& stored) {
    for (bool progress = true; progress;) {
        progress = false;
        for (std::size_t i = 0; i < pending.size() && !progress; ++i) {
            const RowWrite parked = pending[i].first;
            if (!parked.rowid || !refusedForKey(pending[i].second)) continue;
            Pending trial = pending;
            trial.erase(trial.begin() + static_cast<std::ptrdiff_t>(i));
            Stored trialStored;
            try {
                db.savepoint([&] {
                    changeOneRow(db,
                                 "UPDATE Brand SET BrandNameShort = NULL, BrandNameLong = NULL, CompanyName = NULL, "
                                 "BrandCode = NULL WHERE rowid = ?",
                                 {rowidValue(*parked.rowid)});
                    retryPending(db, s, trial, trialStored);
                    Attempt a = attemptRow(db, parked, s.Liste(parked.position));
                    if (!a.done) throw NotPlaced{};
                    trialStored.emplace_back(parked, std::move(a));
                });
            } catch (const NotPlaced&) {
                continue;
            } catch (const Failure& e) {
                if (refusalOf(e) == Refusal::None || !db.inTransaction()) throw;
                continue;  // the table refuses the parking itself (NOT NULL, a trigger)
            }
            pending = std::move(trial);
            for (auto& done : trialStored) stored.push_back(std::move(done));
            progress = true;
        }
    }
}

// Writes every row in list order, the surplus rows deleted in between, in one savepoint: the
// common case of a table that takes the whole list, without a savepoint a row. Returns false,
// with nothing of it kept, when the table refuses a row or a value (also by passing over a
// change), so that the rows are written one by one as below; what no row-by-row write could
// get past (a refusal that ended the transaction, a lock, a full disk) passes on as it would
// there, from the same row in the same state.
bool writtenInOne(Database& db, const std::vector<RowWrite>& writes, const SelectionState& s) {
    try {
        db.savepoint([&] {
            for (const RowWrite& w : writes) {
                if (w.position == 0) {
                    changeOneRow(db, "DELETE FROM Brand WHERE rowid = ?", {rowidValue(*w.rowid)});
                    continue;
                }
                const auto f = fieldsOf(s.Liste(w.position));
                if (w.rowid) {
                    changeOneRow(db,
                                 "UPDATE Brand SET BrandNameShort = ?, BrandNameLong = ?, CompanyName = ?, BrandCode = ? "
                                 "WHERE rowid = ?",
                                 {Variant(*f[0]), Variant(*f[1]), Variant(*f[2]), Variant(*f[3]), rowidValue(*w.rowid)});
                } else {
                    changeOneRow(
                        db, "INSERT INTO Brand (BrandNameShort, BrandNameLong, CompanyName, BrandCode) VALUES (?, ?, ?, ?)",
                        {Variant(*f[0]), Variant(*f[1]), Variant(*f[2]), Variant(*f[3])});
                }
            }
        });
        return true;
    } catch (const Failure& e) {
        if (refusalOf(e) == Refusal::None || !db.inTransaction()) throw;
        return false;
    }
}

// Writes the rows in list order, the surplus rows deleted in between. A row refused for a
// key that another row still holds (brands moving up after a delete, in a table of unique
// codes) is tried again once the others are written, as long as that stores one more row;
// what the table still refuses then is reported, once per row.
void writeRows(Database& db, const std::vector<RowWrite>& writes, const SelectionState& s, BrandTableWrite& outcome,
               const Procedure& p) {
    if (writtenInOne(db, writes, s)) return;
    Pending refused;
    Stored stored;
    for (const RowWrite& w : writes) {
        if (w.position == 0) {
            deleteRow(db, *w.rowid, outcome, p);
            continue;
        }
        Attempt a = attemptRow(db, w, s.Liste(w.position));
        if (a.done) stored.emplace_back(w, std::move(a));
        else refused.emplace_back(w, *a.rowRefusal);
    }
    // Overwrites are tried again from the last to the first: brands that moved up wait for the
    // row below them, and the last of them is freed first (by a delete or a new code). Appends
    // follow in list order, so that the table keeps them in the list's order.
    std::stable_partition(refused.begin(), refused.end(), [](const auto& e) { return e.first.rowid.has_value(); });
    const auto appends = std::find_if(refused.begin(), refused.end(), [](const auto& e) { return !e.first.rowid; });
    std::reverse(refused.begin(), appends);
    retryPending(db, s, refused, stored);
    breakKeyCycles(db, s, refused, stored);
    retryPending(db, s, refused, stored);  // appends that waited for a row of the cycle

    // Reported in list order, once per refused value of a stored row and once per row refused whole.
    std::vector<std::pair<int16_t, Failure>> reports;
    for (const auto& [w, a] : stored) {
        for (const Failure& f : a.valueRefusals) reports.emplace_back(w.position, f);
    }
    for (const auto& [w, f] : refused) {
        const QString what = QStringLiteral("The brand table refuses brand %1 as a whole, and %2")
                                 .arg(brandName(w.position, s.Liste(w.position)),
                                      w.rowid ? QStringLiteral("the row keeps its previous content")
                                                   : QStringLiteral("it is not appended"));
        reports.emplace_back(w.position, aboutBrand(f, what));
    }
    std::stable_sort(reports.begin(), reports.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [position, f] : reports) {
        p.report(f);
        noteRefused(outcome, position, s.Liste(position));
    }
}

// The table's rows for the one who asked to see them; a table that they cannot be read from
// (a column missing) is none of the write-back's business.
std::optional<BrandTableRows> rowsIfReadable(Database& db) {
    try {
        return readBrandTableRows(db);
    } catch (const Failure&) {
        return std::nullopt;
    }
}

}  // namespace

BrandTableRows readBrandTableRows(Database& db) {
    BrandTableRows rows;
    db.query("SELECT BrandNameShort, BrandNameLong, CompanyName, BrandCode FROM Brand ORDER BY rowid", {},
             [&](const DatabaseRow& row) {
                 QStringList fields;
                 for (int i = 0; i < 4; ++i) fields << (row.value(i).isNull() ? QString() : row.value(i).toString());
                 rows << fields;
             });
    return rows;
}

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
                              // A text straight into the field; a NULL leaves the field as it was.
                              if (!row.textOf(c, *fields[static_cast<std::size_t>(c)])) {
                                  throw Failure(94, QStringLiteral("Invalid use of Null: column %1 of brand %2 in '%3'")
                                                        .arg(QString::fromLatin1(kColumns[static_cast<std::size_t>(c)]))
                                                        .arg(s.Anzahl)
                                                        .arg(fileName));
                              }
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

BrandTableWrite writeBrandTable(const QString& fileName, const SelectionState& s, const Procedure& p,
                                BrandTableSeen* seen, const AlsoInTheTransaction& also) {
    BrandTableWrite outcome;
    const auto notStored = [&](const Failure& f) {
        p.report(f);
        outcome = BrandTableWrite{};
        outcome.reason = f.description();
    };
    std::unique_ptr<Database> db;
    p.handled([&] { db = openBrandDatabase(fileName, Database::Mode::Write); }, notStored);
    if (!db) return outcome;

    p.handled(
        [&] {
            std::optional<BrandTableRows> after;
            db->transaction([&] {
                if (seen) seen->before = rowsIfReadable(*db);
                std::vector<int64_t> rowids;
                // As text: a rowid beyond 2^53 would not come back exactly as a Double. Only the
                // rows that a reading can take belong to the list: the others are not read.
                db->query("SELECT CAST(rowid AS TEXT) FROM Brand ORDER BY rowid LIMIT ?", {Variant(int32_t{kListCapacity})},
                          [&](const DatabaseRow& row) { rowids.push_back(row.value(0).toString().toLongLong()); });
                const std::size_t listRows = std::min<std::size_t>(rowids.size(), kListCapacity);
                std::vector<RowWrite> writes;
                int16_t i = 0;
                for (std::size_t k = 0; k < listRows; ++k) {
                    if (i < s.Anzahl) {
                        writes.push_back({++i, rowids[k]});
                    } else {
                        writes.push_back({0, rowids[k]});  // surplus
                    }
                }
                while (i < s.Anzahl) writes.push_back({++i, std::nullopt});
                writeRows(*db, writes, s, outcome, p);
                if (also) also(*db, outcome);
                // Read on the same connection before the commit: what the commit will leave.
                if (seen) after = rowsIfReadable(*db);
            });
            outcome.stored = true;
            if (seen) seen->after = std::move(after);
        },
        notStored);
    return outcome;
}
