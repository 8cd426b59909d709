#pragma once
// The brand table: table Brand of "Parameter\Brand.mdb" with the text columns BrandNameShort,
// BrandNameLong, CompanyName and BrandCode. Its rows, in rowid order, are the positions of
// the brand list. The control reads the table at every activation and writes it back only
// when an edit-mode activation ends with Ok.
#include "selection/selection_state.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Database;
class Procedure;

// The relative name of the brand database, as the file service resolves it.
inline const QString kBrandDatabase = QStringLiteral("Parameter\\Brand.mdb");

// Reads the table into the list: Anzahl and Liste(1 To Anzahl), and whether the reading was
// complete (listReadComplete). A file that cannot be opened, or a table that lacks one of
// the four columns, is one report, and the list stays empty. A field that holds no text
// (Null) is reported and keeps its previous content. A table of more than 100 rows is
// reported once; the list holds its first 100 rows.
void readBrandTable(const QString& fileName, SelectionState& s, const Procedure& p);

// Chooses the last position that equals StartWerte in all four fields (exact, case-sensitive),
// or none (0).
void preselectStartBrand(SelectionState& s);

// Puts the chosen brand in the first row unless that would leave rows empty at the end of the
// list; then the last ten brands are shown. A list of ten or fewer starts at its first brand.
void placePage(SelectionState& s);

// How a write-back ended, for the operator's message.
struct BrandTableWrite {
    bool stored = false;  // the change was committed (possibly without the brands below)
    QStringList refused;  // the brands (position 'short name') not stored as in the list
    QStringList kept;     // short names of surplus rows that the table would not delete
    QString reason;       // why nothing was stored (the reported failure), when !stored
};

// Makes the table equal to Liste(1 To Anzahl), in one transaction: the first rows are
// overwritten in order (the four columns only), surplus rows are deleted and missing ones are
// appended. Rows beyond the first 100 of the table, which the list never held, are left alone.
// What the table refuses is reported and the write-back goes on with the next row:
//   - a row refused as a whole (a UNIQUE or primary key, a trigger, a foreign key) is left as
//     it was, or not appended: one report with the table's reason;
//   - a refused value (CHECK, NOT NULL, a type or size) sets the row column by column, so that
//     only the refused column is reported and keeps its content;
//   - a refused delete of a surplus row keeps that row.
// Any other failure (a lock, a full disk, a refusal that ended the transaction) rolls the
// whole write-back back and is reported once.
//
// With `seen`, the write-back also notes the table's rows as its transaction saw them, for the
// change log's record of it (see BrandTableSeen).
//
// With `also`, more changes of the same file commit with the write-back, in its transaction
// (after the rows, told how they went): one commit, and a kill leaves both or neither.
struct BrandTableSeen;
using AlsoInTheTransaction = std::function<void(Database& db, const BrandTableWrite& outcome)>;
BrandTableWrite writeBrandTable(const QString& fileName, const SelectionState& s, const Procedure& p,
                                BrandTableSeen* seen = nullptr, const AlsoInTheTransaction& also = {});

// Every row of the table in rowid order, as its four columns in the order above (a NULL as an
// empty text).
using BrandTableRows = QList<QStringList>;
BrandTableRows readBrandTableRows(Database& db);

// What the write-back's transaction saw of the table: its rows before the first change, and
// after the last one once they were committed. Each is unset where the write-back did not get
// that far or the rows could not be read; the table is then as it was before the write-back
// (or as it is now), and the one who asked reads it.
struct BrandTableSeen {
    std::optional<BrandTableRows> before;
    std::optional<BrandTableRows> after;
};
