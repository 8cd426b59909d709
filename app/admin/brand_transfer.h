#pragma once
// Brand import and export for tessaro-admin: the table Brand of "Parameter\Brand.mdb" (its
// four text columns, in rowid order, as the brand list shows them) to and from a CSV file that
// a spreadsheet opens and saves. An import is checked whole before anything is stored, and
// stored in one transaction: the table afterwards is the old one or the new one.
#include "settings/change_log.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct Brand {
    QString shortName;  // BrandNameShort, at most 15 characters (the input line's limit)
    QString longName;   // BrandNameLong, at most 30
    QString company;    // CompanyName, at most 15
    QString code;       // BrandCode, at most 30
    // A Null CompanyName or BrandCode in the table (stored, a brand's texts are never Null: an
    // empty one becomes an empty text, which an import reports as a change).
    bool nullCompany = false;
    bool nullCode = false;
    bool operator==(const Brand&) const = default;
};

// The CSV file of a brand list: header line and one line per brand, in list order.
QByteArray brandsCsv(const std::vector<Brand>& brands);

// The brands of a CSV file, or the faults that refuse it (each naming its line): a file of the
// wrong form (a quoted field not closed, text after a closing quote), a header without the four
// columns, a line of the wrong number of fields, an empty short or long name, a text longer
// than its field allows, a character in a name that shows nothing or changes how the text
// shows (control characters, line and paragraph separators, bidirectional controls,
// zero-width characters), a short name that stands twice, more than 100 brands. The file is
// read as a stream: memory stays bounded whatever its size, and of its faults the first
// hundred are kept (faultCount counts them all).
struct BrandFile {
    std::vector<Brand> brands;
    std::vector<int> lines;  // the line of each brand in the file
    QStringList faults;
    int faultCount = 0;
    bool utf8 = true;
};
BrandFile parseBrandsCsv(QIODevice& device);
BrandFile parseBrandsCsv(const QByteArray& bytes);

enum class ImportMode { Replace, Merge };

// What an import does to a table: the list it stores and what changes, or why it refuses.
struct ImportPlan {
    std::vector<Brand> result;  // the table afterwards, in list order
    QStringList added, changed, removed, refused;
    int refusedCount = 0;  // the faults that refuse it, of which `refused` lists the first hundred
};
// Replace: the table becomes the file's brands. Merge: a brand of the file whose short name
// is in the table changes the first brand of that short name; the others are appended.
// Refused whole (refused not empty, nothing else set) when the file has faults or the list
// would hold more than 100 brands.
ImportPlan planImport(const std::vector<Brand>& table, const BrandFile& file, ImportMode mode);

// The table's brands in rowid order (a Null field as ""). Raises a Failure when the database
// or one of the four columns cannot be read.
std::vector<Brand> readBrands(const QString& fullFileName);

// Makes the table equal to `brands` in one transaction: the first rows are overwritten in
// order (their other columns keep their values), surplus rows deleted, missing ones appended.
// Raises a Failure, with nothing stored, when any statement fails. With a record, the record
// goes into the installation's change log in the same transaction (both files or neither); a
// log that cannot take it refuses the store.
void storeBrands(const QString& fullFileName, const std::vector<Brand>& brands,
                 const std::optional<change_log::Record>& record = std::nullopt);
