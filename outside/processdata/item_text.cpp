/*
 * Turns item texts, cell names and sheet names into checked values, and cells back into names.
 * parseItems and parseCell both read cells through readCell, which reports a reason instead of
 * throwing, so each caller can word its own badItems failure around it. Sheet names end up in
 * lower case, and it is that form that lookups compare.
 */
#include "outside/processdata/item_text.h"

#include "outside/processdata/embedded_server.h"
#include "outside/processdata/server_failure.h"

namespace {

constexpr int maxColumn = 256;   // "iv"
constexpr int maxRow = 65536;

bool isSheetChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Only a to z count, unlike in isSheetChar, which accepts letters of other scripts; the column
// arithmetic in readCell relies on this range.
bool isAsciiLetter(QChar c) {
    const char16_t u = c.toLower().unicode();
    return u >= u'a' && u <= u'z';
}

bool isAsciiDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

[[noreturn]] void refuse(const QString& text, const QString& why) {
    throw serverFailure(ServerError::badItems,
                        QStringLiteral("Item text '%1' is not valid: %2").arg(text, why));
}

// Reads a cell; returns false (with the reason) instead of raising, so that the caller can
// name the whole item text.
bool readCell(QStringView text, CellRef& cell, QString& why) {
    if (text.isEmpty()) {
        why = QStringLiteral("a cell name is missing");
        return false;
    }
    qsizetype i = 0;
    int column = 0;
    while (i < text.size() && isAsciiLetter(text[i])) {
        // Base 26 with digits 1 to 26 and no zero: "b" is 2, "aa" is 27, and "iv" is 9 * 26 + 22 =
        // 256.
        column = column * 26 + (text[i].toLower().unicode() - u'a' + 1);
        // Stops at the first value past the limit, so a long run of letters cannot overflow the
        // int; the check after the loop then refuses it.
        if (column > maxColumn) break;
        ++i;
    }
    if (i == 0) {
        why = QStringLiteral("'%1' does not start with a column letter").arg(text);
        return false;
    }
    if (column > maxColumn) {
        why = QStringLiteral("the column of '%1' is beyond 'iv'").arg(text);
        return false;
    }
    const qsizetype digitsFrom = i;
    int row = 0;
    while (i < text.size() && isAsciiDigit(text[i])) {
        // Leading zeros do no harm, "b04" is row 4, while "b0" leaves row at 0 and is refused
        // below.
        row = row * 10 + (text[i].unicode() - u'0');
        if (row > maxRow) break;
        ++i;
    }
    if (i == digitsFrom) {
        why = QStringLiteral("'%1' has no row number").arg(text);
        return false;
    }
    if (row > maxRow || row < 1) {
        why = QStringLiteral("the row of '%1' is outside 1 to %2").arg(text).arg(maxRow);
        return false;
    }
    // Anything left after the digits, as in "b4x", makes the whole name invalid.
    if (i != text.size()) {
        why = QStringLiteral("'%1' is not a cell name").arg(text);
        return false;
    }
    cell = {column, row};
    return true;
}

}  // namespace

std::vector<CellRef> ItemList::cells() const {
    std::vector<CellRef> all;
    for (const auto& g : groups) all.insert(all.end(), g.begin(), g.end());
    return all;
}

// Compares the key exactly, so the caller passes the lower-case form that sheetKey returns.
bool ItemList::contains(const QString& key, uint32_t cellKey) const {
    if (key != sheetKey) return false;
    for (const auto& g : groups)
        for (const auto& c : g)
            if (c.key() == cellKey) return true;
    return false;
}

// Does not trim, so a blank around the name is refused here, whereas parseItems strips it first.
QString sheetKey(const QString& sheet) {
    if (sheet.isEmpty()) throw serverFailure(ServerError::badItems, QStringLiteral("The sheet name is empty"));
    for (QChar c : sheet) {
        if (!isSheetChar(c))
            throw serverFailure(ServerError::badItems,
                                QStringLiteral("Sheet name '%1' may hold only letters, digits and '_'").arg(sheet));
    }
    return sheet.toLower();
}

ItemList parseItems(const QString& text) {
    // Splits at the first "!"; a second one falls into the cell list, where readCell refuses it.
    const qsizetype bang = text.indexOf(QLatin1Char('!'));
    if (bang < 0) refuse(text, QStringLiteral("no sheet ('sheet!cells')"));
    ItemList list;
    list.sheet = text.left(bang).trimmed();
    if (list.sheet.isEmpty()) refuse(text, QStringLiteral("the sheet name is empty"));
    for (QChar c : list.sheet) {
        if (!isSheetChar(c)) refuse(text, QStringLiteral("the sheet name may hold only letters, digits and '_'"));
    }
    list.sheetKey = list.sheet.toLower();

    const QStringView rest = QStringView(text).mid(bang + 1);
    if (rest.trimmed().isEmpty()) refuse(text, QStringLiteral("the list of cells is empty"));
    QString why;
    // split keeps empty parts, so "b4,,b5" and a trailing comma are caught by the check for an
    // empty group.
    for (QStringView part : rest.split(QLatin1Char(','))) {
        const QStringView group = part.trimmed();
        if (group.isEmpty()) refuse(text, QStringLiteral("a group of the list is empty"));
        const qsizetype dash = group.indexOf(QLatin1Char('-'));
        CellRef first;
        if (!readCell(dash < 0 ? group : group.left(dash).trimmed(), first, why)) refuse(text, why);
        if (dash < 0) {
            list.groups.push_back({first});
            continue;
        }
        CellRef last;
        // For "b4-" the part after the dash is empty, and readCell reports a missing cell name.
        if (!readCell(group.mid(dash + 1).trimmed(), last, why)) refuse(text, why);
        if (last.column != first.column)
            refuse(text, QStringLiteral("range '%1' does not stay in one column").arg(group));
        if (last.row < first.row)
            refuse(text, QStringLiteral("range '%1' runs backwards").arg(group));
        std::vector<CellRef> cells;
        const int64_t count = int64_t(last.row) - first.row + 1;  // in 64 bits: no overflow
        cells.reserve(static_cast<std::size_t>(count));
        // "b13-b16" becomes one group of four cells. Cells named twice in the text are kept twice.
        for (int r = first.row; r <= last.row; ++r) cells.push_back({first.column, r});
        list.groups.push_back(std::move(cells));
    }
    return list;
}

CellRef parseCell(const QString& text) {
    CellRef cell;
    QString why;
    if (!readCell(QStringView(text).trimmed(), cell, why))
        throw serverFailure(ServerError::badItems, QStringLiteral("Cell name is not valid: %1").arg(why));
    return cell;
}

QString cellName(CellRef cell) {
    QString letters;
    // Reverses readCell's column sum from the last letter. For 256, 255 % 26 = 21 gives "v" and
    // 255 / 26 leaves 9, which gives "i". Without the minus 1, column 26 would not come out as
    // "z".
    for (int c = cell.column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'a' + (c - 1) % 26));
    return letters + QString::number(cell.row);
}
