// Item texts: which cells each group names, and the refusal of texts that name nothing sound.
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/item_text.h"
#include "server_fixture.h"

#include <gtest/gtest.h>

namespace {

// Checks how parseItems reads texts of the form sheet!group,group, where a group is one cell or a
// range within a column. groupNames turns the parsed cells back into names, one string per group,
// so that a whole result compares at once: "_pp!b4,b13-b16" gives "b4" and "b13 b14 b15 b16".
// Texts that break the form must throw a Failure that quotes the text and gives the reason.
QStringList groupNames(const ItemList& list) {
    QStringList out;
    for (const auto& g : list.groups) {
        QStringList cells;
        for (const auto& c : g) cells << cellName(c);
        out << cells.join(u' ');
    }
    return out;
}

// groups holds one string per group, with ranges unrolled and the names in lower case, separated
// by one blank.
struct GoodCase {
    const char* text;
    const char* sheet;
    QStringList groups;
};

// iv65536 is the last cell there is; iw1 and b65537 in the next test lie just beyond it. Cell
// names come back in lower case, while the sheet name keeps its capitals.
TEST(ItemText, GroupsAndRangesInOrder) {
    const GoodCase cases[] = {
        {"_pp!b4,b13-b16", "_pp", {"b4", "b13 b14 b15 b16"}},
        {"_pp!b13-b15,b1", "_pp", {"b13 b14 b15", "b1"}},
        {"_pp!B4, b7-B7 ,c2", "_pp", {"b4", "b7", "c2"}},  // case and blanks are free, a one-cell range
        {"Sheet2!aa10,iv65536", "Sheet2", {"aa10", "iv65536"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ItemList list = parseItems(QString::fromUtf8(c.text));
        EXPECT_EQ(list.sheet, QString::fromUtf8(c.sheet));
        EXPECT_EQ(groupNames(list), c.groups);
    }
}

TEST(ItemText, MalformedTextsAreRefusedWithTheReason) {
    // reason is a fragment of the description that tells the cases apart, since they all share one
    // error number.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"b4,b13-b16", "no sheet"},
        {"!b4", "sheet name is empty"},
        {"_p p!b4", "only letters, digits"},
        {"_pp!", "list of cells is empty"},
        {"_pp!  ", "list of cells is empty"},
        {"_pp!b4,,b5", "group of the list is empty"},
        {"_pp!b4,", "group of the list is empty"},
        {"_pp!4b", "column letter"},
        {"_pp!b", "no row number"},
        {"_pp!b0", "outside 1 to 65536"},
        {"_pp!b65537", "outside 1 to 65536"},
        {"_pp!iw1", "beyond 'iv'"},
        {"_pp!b4x", "not a cell name"},
        {"_pp!b16-b13", "runs backwards"},
        {"_pp!b13-c16", "one column"},
        {"_pp!b13-", "cell name is missing"},
        {"_pp!b13:b16", "not a cell name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Failure f = failureOf([&] { parseItems(QString::fromUtf8(c.text)); });
        EXPECT_EQ(f.number(), ServerError::badItems);
        // The text is quoted as it was given, blanks included, so the message shows which request
        // was refused.
        EXPECT_TRUE(f.description().contains(QString::fromUtf8(c.text))) << f.description().toStdString();
        EXPECT_TRUE(f.description().contains(QString::fromUtf8(c.reason))) << f.description().toStdString();
        EXPECT_EQ(f.source(), QStringLiteral("ProcessDataServer"));
    }
}

}  // namespace
