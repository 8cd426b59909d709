// Item texts of the data link on any text: an item text is read or refused with the server's
// "bad items" failure; what is read names valid cells only, each group one cell or a range
// down one column, and the same items written out again read the same.
//   input: the item text (UTF-8)
#include "fuzz/fuzz_input.h"
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/item_text.h"
#include "values/failure.h"

namespace {

bool valid(const CellRef& c) { return c.column >= 1 && c.column <= 256 && c.row >= 1 && c.row <= 65536; }

// The items as an item text: sheet!cell or sheet!first-last per group.
QString written(const ItemList& items) {
    QStringList groups;
    for (const auto& g : items.groups) {
        groups << (g.size() == 1 ? cellName(g.front()) : cellName(g.front()) + u'-' + cellName(g.back()));
    }
    return items.sheet + u'!' + groups.join(u',');
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    ItemList items;
    try {
        items = parseItems(text);
    } catch (const Failure& f) {
        fuzz::check(f.number() == ServerError::badItems, "parseItems raised", QByteArray::number(f.number()));
        return 0;
    }
    fuzz::check(!items.sheet.isEmpty() && items.sheetKey == sheetKey(items.sheet), "sheet", items.sheet.toUtf8());
    fuzz::check(!items.groups.empty(), "no groups");
    for (const auto& g : items.groups) {
        fuzz::check(!g.empty(), "an empty group");
        for (std::size_t i = 0; i < g.size(); ++i) {
            fuzz::check(valid(g[i]) && g[i].column == g.front().column && g[i].row == g.front().row + int(i),
                        "a group that is no range down one column", text.toUtf8());
            fuzz::check(parseCell(cellName(g[i])) == g[i], "a cell's name reads otherwise");
        }
        // (contains walks every cell: asking for each one of a long range would take the
        // fuzzer's time, not show more)
        fuzz::check(items.contains(items.sheetKey, g.front().key()) && items.contains(items.sheetKey, g.back().key()),
                    "contains");
    }
    const ItemList again = parseItems(written(items));
    fuzz::check(again.sheetKey == items.sheetKey && again.groups == items.groups, "written items read otherwise",
                written(items).toUtf8());
    return 0;
}
