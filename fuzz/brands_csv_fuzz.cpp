// The CSV reader of tessaro-admin and the brand file on it, on any bytes: a file is read or
// refused with its faults, never more than a hundred of them listed; the rows it reads, written
// out again, read the same; the brands of a file it accepts keep every rule of the list (names
// not empty, within their lengths, without control or invisible characters, no short name
// twice, at most 100) and make the round trip through an export unchanged.
//   input: the file's bytes
#include "app/admin/brand_transfer.h"
#include "app/admin/csv.h"
#include "app/admin/visible_text.h"
#include "fuzz/fuzz_input.h"

#include <QSet>

namespace {

void checkRowsRoundTrip(const QByteArray& bytes) {
    QString why;
    const std::optional<csv::Table> table = csv::parse(bytes, why);
    if (!table) {
        fuzz::check(why.startsWith(QLatin1String("line ")), "a refusal names its line", bytes);
        return;
    }
    // The rows that were kept whole, behind a header that fixes the separator.
    std::vector<QStringList> lines{{QStringLiteral("a"), QStringLiteral("b")}};
    for (const csv::Row& row : table->rows) {
        fuzz::check(row.fields.size() <= csv::kKeptFields && row.fields.size() == row.lengths.size(), "kept fields", bytes);
        fuzz::check(row.fieldCount >= row.fields.size(), "field count", bytes);
        bool whole = row.fieldCount == row.fields.size();
        for (qsizetype i = 0; i < row.fields.size(); ++i) {
            fuzz::check(row.fields[i].size() <= csv::kKeptLength && row.lengths[i] >= row.fields[i].size(), "kept length",
                        bytes);
            whole = whole && row.lengths[i] == row.fields[i].size();
        }
        if (whole) lines.push_back(row.fields);
    }
    const std::optional<csv::Table> again = csv::parse(csv::document(lines), why);
    fuzz::check(again.has_value(), "a written document reads", bytes);
    fuzz::check(again->rows.size() == lines.size(), "as many rows again", bytes);
    for (std::size_t r = 0; r < lines.size(); ++r) fuzz::check(again->rows[r].fields == lines[r], "the same fields", bytes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkRowsRoundTrip(bytes);

    const BrandFile file = parseBrandsCsv(bytes);
    fuzz::check(file.faults.size() <= 100 && file.faultCount >= file.faults.size(), "at most 100 faults listed", bytes);
    if (file.faultCount > 0) return 0;
    fuzz::check(file.brands.size() <= 100, "at most 100 brands", bytes);
    QSet<QString> shortNames;
    for (const Brand& b : file.brands) {
        fuzz::check(!b.shortName.trimmed().isEmpty() && !b.longName.trimmed().isEmpty(), "names not empty", bytes);
        fuzz::check(b.shortName.size() <= 15 && b.longName.size() <= 30 && b.company.size() <= 15 && b.code.size() <= 30,
                    "lengths", bytes);
        for (const QString& text : {b.shortName, b.longName, b.company, b.code}) {
            for (const char32_t c : text.toUcs4()) fuzz::check(!visible_text::isHidden(c), "no hidden character", bytes);
        }
        fuzz::check(!shortNames.contains(b.shortName), "no short name twice", bytes);
        shortNames.insert(b.shortName);
    }
    const BrandFile again = parseBrandsCsv(brandsCsv(file.brands));
    fuzz::check(again.faultCount == 0 && again.brands == file.brands, "an export of the brands imports the same", bytes);
    return 0;
}
