#include "app/admin/brand_transfer.h"

#include "app/admin/csv.h"
#include "app/admin/visible_text.h"
#include "outside/database/database.h"
#include "settings/change_log.h"

#include <QBuffer>
#include <QHash>
#include <QList>
#include <QSet>

#include <array>

namespace {

// The list holds 100 brands (the control never stores more).
constexpr std::size_t kListCapacity = 100;
// A refusal lists this many faults, and counts the others.
constexpr qsizetype kKeptFaults = 100;

struct Field {
    const char* column;
    int maxLength;
    bool required;
    QString Brand::*member;
};
// In the order of the table's columns and of the CSV file.
const std::array<Field, 4> kFields{{{"BrandNameShort", 15, true, &Brand::shortName},
                                    {"BrandNameLong", 30, true, &Brand::longName},
                                    {"CompanyName", 15, false, &Brand::company},
                                    {"BrandCode", 30, false, &Brand::code}}};

// The flag of a Null column in the table (CompanyName and BrandCode may be Null; the names
// are never, a Null name being refused as empty).
bool nullIn(const Brand& b, const Field& f) {
    if (f.member == &Brand::company) return b.nullCompany;
    if (f.member == &Brand::code) return b.nullCode;
    return false;
}

QString describe(const Brand& b) { return QStringLiteral("'%1' (%2)").arg(b.shortName, b.longName); }

// A name's text as a finding shows it: what the terminal would act on, escaped.
QString shown(const QString& text) { return visible_text::escaped(text); }

// Why a name cannot be stored as it is, or "": a character that shows nothing or changes how
// the text around it shows (a control character, a line or paragraph separator, a
// bidirectional control, a zero-width character) makes a brand that looks like another, or a
// line break inside the list's row.
QString hiddenCharacter(const QString& text) {
    for (const char32_t c : text.toUcs4()) {
        if (!visible_text::isHidden(c)) continue;
        return QStringLiteral("a line break, control or invisible character (%1)").arg(visible_text::escaped(c));
    }
    return {};
}

// What differs between two brands, field by field ("BrandNameLong 'a' -> 'b'").
QString differences(const Brand& before, const Brand& after) {
    QStringList out;
    const auto text = [](const Brand& b, const Field& f) {
        return nullIn(b, f) ? QStringLiteral("NULL") : QLatin1Char('\'') + b.*f.member + QLatin1Char('\'');
    };
    for (const Field& f : kFields) {
        if (before.*f.member != after.*f.member || nullIn(before, f) != nullIn(after, f)) {
            out << QStringLiteral("%1 %2 -> %3").arg(QString::fromLatin1(f.column), text(before, f), text(after, f));
        }
    }
    return out.join(QStringLiteral(", "));
}

Variant rowidValue(int64_t rowid) { return rowidParameter(rowid); }

}  // namespace

QByteArray brandsCsv(const std::vector<Brand>& brands) {
    std::vector<QStringList> lines;
    QStringList header;
    for (const Field& f : kFields) header << QString::fromLatin1(f.column);
    lines.push_back(header);
    for (const Brand& b : brands) lines.push_back({b.shortName, b.longName, b.company, b.code});
    return csv::document(lines);
}

BrandFile parseBrandsCsv(QIODevice& device) {
    BrandFile file;
    const auto fault = [&](const QString& text) {
        if (file.faults.size() < kKeptFaults) file.faults << text;
        ++file.faultCount;
    };
    csv::Reader reader(device);
    csv::Row header;
    if (!reader.next(header)) {
        fault(reader.error().isEmpty() ? QStringLiteral("the file is empty: it needs a header line naming the four columns")
                                       : reader.error());
        return file;
    }
    file.utf8 = reader.utf8();
    // The header names the columns, in any order and letter case.
    std::array<int, 4> position{-1, -1, -1, -1};
    for (int i = 0; i < header.fields.size(); ++i) {
        const QString name = header.fields[i].trimmed();
        bool known = false;
        for (std::size_t f = 0; f < kFields.size(); ++f) {
            if (name.compare(QString::fromLatin1(kFields[f].column), Qt::CaseInsensitive) != 0) continue;
            known = true;
            if (position[f] >= 0) fault(QStringLiteral("line 1: column %1 stands twice").arg(name));
            position[f] = i;
        }
        if (!known) fault(QStringLiteral("line 1: '%1' is not a column of the brand table").arg(shown(name)));
    }
    if (header.fieldCount > header.fields.size()) {
        fault(QStringLiteral("line 1: %1 columns; the brand table has 4").arg(header.fieldCount));
    }
    for (std::size_t f = 0; f < kFields.size(); ++f) {
        if (position[f] < 0) fault(QStringLiteral("line 1: column %1 is missing").arg(QString::fromLatin1(kFields[f].column)));
    }
    if (file.faultCount > 0) return file;

    QHash<QString, int> firstLine;  // short name -> line where it first stands
    int rows = 0;
    csv::Row row;
    while (reader.next(row)) {
        ++rows;
        const QString at = QStringLiteral("line %1: ").arg(row.line);
        if (row.fieldCount != header.fieldCount) {
            fault(at + QStringLiteral("%1 fields where the header has %2").arg(row.fieldCount).arg(header.fieldCount));
            continue;
        }
        Brand b;
        for (std::size_t f = 0; f < kFields.size(); ++f) {
            const Field& field = kFields[f];
            const QString value = row.fields[position[f]];
            const qsizetype length = row.lengths[position[f]];
            const QString column = QString::fromLatin1(field.column);
            b.*field.member = value;
            if (field.required && value.trimmed().isEmpty()) fault(at + QStringLiteral("%1 is empty").arg(column));
            if (length > field.maxLength) {
                fault(at + QStringLiteral("%1 '%2' has %3 characters; the panel takes at most %4")
                               .arg(column, shown(value.left(field.maxLength + 10)) +
                                                (length > field.maxLength + 10 ? QStringLiteral("…") : QString()))
                               .arg(length)
                               .arg(field.maxLength));
            }
            if (const QString why = hiddenCharacter(value); !why.isEmpty()) {
                fault(at + QStringLiteral("%1 holds %2").arg(column, why));
            }
        }
        if (rows > static_cast<int>(kListCapacity)) continue;  // refused below; nothing more kept
        if (const auto it = firstLine.constFind(b.shortName); it != firstLine.cend() && !b.shortName.isEmpty()) {
            fault(at + QStringLiteral("BrandNameShort '%1' stands in line %2 already").arg(shown(b.shortName)).arg(*it));
        } else {
            firstLine.insert(b.shortName, row.line);
        }
        file.brands.push_back(b);
        file.lines.push_back(row.line);
    }
    if (!reader.error().isEmpty()) fault(reader.error());
    if (rows > static_cast<int>(kListCapacity)) {
        fault(QStringLiteral("the file holds %1 brands: the list would hold at least %1 brands; it shows at most %2")
                  .arg(rows)
                  .arg(kListCapacity));
    }
    return file;
}

BrandFile parseBrandsCsv(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return parseBrandsCsv(buffer);
}

ImportPlan planImport(const std::vector<Brand>& table, const BrandFile& file, ImportMode mode) {
    ImportPlan plan;
    if (file.faultCount > 0 || !file.faults.isEmpty()) {
        plan.refused = file.faults;
        plan.refusedCount = std::max<int>(file.faultCount, static_cast<int>(file.faults.size()));
        return plan;
    }
    // The first table brand of each short name.
    QHash<QString, std::size_t> inTable;
    for (std::size_t i = table.size(); i-- > 0;) inTable.insert(table[i].shortName, i);

    if (mode == ImportMode::Replace) {
        QSet<QString> inFile;
        for (std::size_t i = 0; i < file.brands.size(); ++i) {
            const Brand& b = file.brands[i];
            inFile.insert(b.shortName);
            const auto it = inTable.constFind(b.shortName);
            if (it == inTable.cend()) {
                plan.added << QStringLiteral("line %1: %2").arg(file.lines[i]).arg(describe(b));
            } else if (!(table[*it] == b)) {
                plan.changed << QStringLiteral("line %1: '%2': %3").arg(file.lines[i]).arg(b.shortName, differences(table[*it], b));
            }
        }
        for (const Brand& b : table) {
            if (!inFile.contains(b.shortName)) plan.removed << describe(b);
        }
        plan.result = file.brands;
    } else {
        plan.result = table;
        for (std::size_t i = 0; i < file.brands.size(); ++i) {
            const Brand& b = file.brands[i];
            const auto it = inTable.constFind(b.shortName);
            if (it == inTable.cend()) {
                plan.added << QStringLiteral("line %1: %2").arg(file.lines[i]).arg(describe(b));
                plan.result.push_back(b);
            } else if (!(plan.result[*it] == b)) {
                plan.changed << QStringLiteral("line %1: '%2': %3").arg(file.lines[i]).arg(b.shortName, differences(plan.result[*it], b));
                plan.result[*it] = b;
            }
        }
    }
    if (plan.result.size() > kListCapacity) {
        const QString why = QStringLiteral("the list would hold %1 brands; it shows at most %2").arg(plan.result.size()).arg(kListCapacity);
        plan = ImportPlan{};
        plan.refused << why;
        plan.refusedCount = 1;
    }
    return plan;
}

std::vector<Brand> readBrands(const QString& fullFileName) {
    std::vector<Brand> brands;
    Database db(fullFileName, Database::Mode::Read);
    db.query("SELECT BrandNameShort, BrandNameLong, CompanyName, BrandCode FROM Brand ORDER BY rowid", {},
             [&](const DatabaseRow& row) {
                 Brand b;
                 for (std::size_t f = 0; f < kFields.size(); ++f) {
                     const Variant& v = row.value(static_cast<int>(f));
                     b.*kFields[f].member = v.isNull() ? QString() : v.toString();
                 }
                 b.nullCompany = row.value(2).isNull();
                 b.nullCode = row.value(3).isNull();
                 brands.push_back(b);
             });
    return brands;
}

void storeBrands(const QString& fullFileName, const std::vector<Brand>& brands,
                 const std::optional<change_log::Record>& record) {
    Database db(fullFileName, Database::Mode::Write);
    if (record) {
        // The log attached to this connection: SQLite commits both files as one (through a
        // journal naming both), so a stop leaves the old table without the record or the new
        // one with it.
        QString why;
        const QString log = change_log::openForRecord(why);
        if (log.isEmpty()) {
            throw Failure(sqliteErrorFailure,
                          QStringLiteral("the change log '%1' can not be written, and an import is stored only with its "
                                         "record: %2")
                              .arg(change_log::kFile, why),
                          QStringLiteral("ChangeLog"));
        }
        db.execute("ATTACH DATABASE ? AS change_log", {Variant(log)});
    }
    // A change that the table passes over without an error (a trigger's RAISE(IGNORE), an
    // OR IGNORE rule) would leave a brand as it was while the import reports it stored: it
    // fails the whole import instead, like any other refusal.
    const auto change = [&](const char* sql, const std::vector<Variant>& values, std::size_t index) {
        if (db.execute(sql, values) == 0) {
            throw Failure(sqliteErrorFailure,
                          QStringLiteral("the brand table passes over the change of row %1 without storing it").arg(index + 1),
                          QStringLiteral("SQLite"));
        }
    };
    const auto brandValues = [](const Brand& b) {
        return std::vector<Variant>{Variant(b.shortName), Variant(b.longName), Variant(b.company), Variant(b.code)};
    };
    // The surplus rows go first; then each row takes its brand and the new ones are appended.
    // Parked first (`park`: the overwritten rows' four columns NULL, which a unique key takes
    // any number of times), brands that move to another row (one deleted before them, two that
    // swap) no longer meet their own old row in a unique key.
    const auto write = [&](const std::vector<int64_t>& rowids, bool park) {
        for (std::size_t i = brands.size(); i < rowids.size(); ++i) {
            change("DELETE FROM Brand WHERE rowid = ?", {rowidValue(rowids[i])}, i);
        }
        const std::size_t overwritten = std::min(rowids.size(), brands.size());
        for (std::size_t i = 0; park && i < overwritten; ++i) {
            change("UPDATE Brand SET BrandNameShort = NULL, BrandNameLong = NULL, CompanyName = NULL, BrandCode = NULL "
                   "WHERE rowid = ?",
                   {rowidValue(rowids[i])}, i);
        }
        for (std::size_t i = 0; i < brands.size(); ++i) {
            std::vector<Variant> values = brandValues(brands[i]);
            if (i < overwritten) {
                values.push_back(rowidValue(rowids[i]));
                change("UPDATE Brand SET BrandNameShort = ?, BrandNameLong = ?, CompanyName = ?, BrandCode = ? "
                       "WHERE rowid = ?",
                       values, i);
            } else {
                change("INSERT INTO Brand (BrandNameShort, BrandNameLong, CompanyName, BrandCode) VALUES (?, ?, ?, ?)",
                       values, i);
            }
        }
    };
    db.transaction([&] {
        std::vector<int64_t> rowids;
        // As text: a rowid beyond 2^53 would not come back exactly as a Double, and two such
        // rows would be written as one.
        db.query("SELECT CAST(rowid AS TEXT) FROM Brand ORDER BY rowid", {},
                 [&](const DatabaseRow& row) { rowids.push_back(row.value(0).toString().toLongLong()); });
        try {
            db.savepoint([&] { write(rowids, false); });
        } catch (const Failure& e) {
            // A brand that meets another row's key: once more with the rows parked. What the
            // table refuses then (a NOT NULL column cannot park) fails the whole import.
            if (!refusedForKey(e) || !db.inTransaction()) throw;
            write(rowids, true);
        }
        if (record) {
            for (const change_log::Statement& st : change_log::recordStatements(QStringLiteral("change_log"), *record))
                db.execute(st.sql.c_str(), st.values);
        }
    });
}
