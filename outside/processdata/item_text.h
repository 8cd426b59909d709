#pragma once
// Item texts of the data link: a sheet and a list of cells and cell ranges, as "_pp!b4,b13-b16".
//
//   items  = sheet "!" group { "," group }
//   sheet  = one or more letters, digits or "_"
//   group  = cell | cell "-" cell        (a range down one column, first row <= last row)
//   cell   = column row                  (column "a" to "iv", row 1 to 65536, case ignored)
//
// Blanks around a group are allowed. Each group is one reply of GetData: its cells are the
// rows of a rows x 1 array.
#include <QString>
#include <cstdint>
#include <vector>

// One cell of a sheet: column 1 ("a") to 256 ("iv"), row 1 to 65536.
struct CellRef {
    int column = 0;
    int row = 0;
    // One number per cell, for maps and sets.
    uint32_t key() const { return static_cast<uint32_t>(column) << 17 | static_cast<uint32_t>(row); }
    bool operator==(const CellRef&) const = default;
};

struct ItemList {
    QString sheet;                            // as written
    QString sheetKey;                         // lower case: sheets are named without regard to case
    std::vector<std::vector<CellRef>> groups; // in the order of the text
    // Every cell of every group, in order (SendData writes values in this order).
    std::vector<CellRef> cells() const;
    bool contains(const QString& sheetKey, uint32_t cellKey) const;
};

// Reads an item text; a malformed one raises the server's badItems failure saying what is wrong.
ItemList parseItems(const QString& text);
// Reads one cell name ("b4"); raises badItems for anything else.
CellRef parseCell(const QString& text);
// The cell's name in lower case ("b4"), for messages and the seed file.
QString cellName(CellRef cell);
// The lower-case key of a sheet name, checked as in item texts.
QString sheetKey(const QString& sheet);
