// The data link's events on the shown page: the machine's brand data in the four brand rows,
// replies of the wrong shape, a brand chosen and not yet written, the link's status.
#include "widgets/kit/vws_index.h"
#include "outside/processdata/data_link.h"
#include "tests/presets/page_fixture.h"

#include <QCoreApplication>
#include <functional>
#include <limits>

using namespace presets_test;

namespace {

class LinkEvents : public PageFixture {
protected:
    // The cyclic timer stays off, so that only the data link's events change the page.
    Tessaro& showPage() { return showSettled(); }
    // Rows 1 to 4: short name, long name, company, code.
    QStringList rows() const {
        QStringList texts;
        for (int row = 1; row <= 4; ++row) texts << page->Sollwert(row)->Text();
        return texts;
    }
    void setCell(const char* cell, const Variant& value) {
        server().setCell(DataLinkItems::sheet(), QString::fromLatin1(cell), value);
    }
    const QStringList seeded{QStringLiteral("BA"), QStringLiteral("Long brand A"), QStringLiteral("Company A"),
                             QStringLiteral("C-100")};
};

TEST_F(LinkEvents, TheMachinesBrandFillsTheFourRowsAndFollowsItsChanges) {
    showPage();
    EXPECT_EQ(rows(), seeded);

    setCell("b4", QStringLiteral("Company B"));
    setCell("b13", QStringLiteral("Long brand B"));
    setCell("b14", QStringLiteral("BB"));
    setCell("b15", int16_t{200});  // a number is shown as its text
    settle();

    EXPECT_EQ(rows(), (QStringList{"BB", "Long brand B", "Company B", "200"}));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
    EXPECT_TRUE(reports().empty()) << procedures().join(',').toStdString();
}

TEST_F(LinkEvents, APendingBrandIsLeftAloneWhateverArrives) {
    Tessaro& page = showPage();
    const QStringList chosen{"BX", "Long brand X", "Company X", "C-900"};
    for (int row = 1; row <= 4; ++row) page.Sollwert(row)->setText(chosen[row - 1]);
    page.state().ZeileGeändert(1) = true;

    setCell("b4", QStringLiteral("Company B"));
    setCell("b14", QStringLiteral("BB"));
    settle();
    EXPECT_EQ(rows(), chosen);

    // A reply that would empty the rows shows its message, but the choice stays.
    server().setReplyShape(ReplyShape::Empty, 0);
    page.StaticVantic_OnNewData();
    EXPECT_EQ(rows(), chosen);
    EXPECT_EQ(boxes(), QStringList{dataLinkMessage()});

    // Only the group flag protects the rows: flags of rows 2 to 4 alone do not.
    server().clearFaults();
    page.state().ZeileGeändert(1) = false;
    for (int row = 2; row <= 4; ++row) page.state().ZeileGeändert(row) = true;
    page.StaticVantic_OnNewData();
    EXPECT_EQ(rows(), (QStringList{"BB", "Long brand A", "Company B", "C-100"}));
}

struct ReplyCase {
    const char* name;
    std::function<void(EmbeddedServer&)> prepare;
    QStringList rows;  // rows 1 to 4 after the event
    int boxes;         // message boxes shown
};
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

class LinkReplies : public LinkEvents, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(LinkReplies, EachReplyFillsOrEmptiesItsRows) {
    const ReplyCase& c = GetParam();
    Tessaro& page = showPage();
    ASSERT_EQ(rows(), seeded);

    c.prepare(server());
    page.StaticVantic_OnNewData();

    EXPECT_EQ(rows(), c.rows);
    EXPECT_EQ(boxes(), QStringList(c.boxes, dataLinkMessage()));
    // Only the report of an empty or unusable brand cell (brand_reply_test.cpp).
    for (const RecordedReport& r : reports()) EXPECT_EQ(r.number, 94) << r.description.toStdString();
}

const QStringList kEmpty{"", "", "", ""};
const QStringList kCompanyOnly{"", "", "Company A", ""};

void shape(EmbeddedServer& s, ReplyShape r, int group) { s.setReplyShape(r, group); }
void cellOf(EmbeddedServer& s, const char* cell, const Variant& value) {
    s.setCell(DataLinkItems::sheet(), QString::fromLatin1(cell), value);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, LinkReplies,
    ::testing::Values(
        ReplyCase{"BothNormal", [](EmbeddedServer&) {}, {"BA", "Long brand A", "Company A", "C-100"}, 0},
        // (0 To 3, 0 To 1): wide in both dimensions, unusable without a message.
        ReplyCase{"BrandReplyWide", [](EmbeddedServer& s) { shape(s, ReplyShape::WideBounds, 1); }, kCompanyOnly, 0},
        // (0 To 0, 0 To 1): one row high, so still usable.
        ReplyCase{"CompanyReplyOneRowTwoColumns", [](EmbeddedServer& s) { shape(s, ReplyShape::WideBounds, 0); },
                  {"BA", "Long brand A", "Company A", "C-100"}, 0},
        // A failure of the first reply makes the second unusable without a second message.
        ReplyCase{"CompanyReplyEmpty", [](EmbeddedServer& s) { shape(s, ReplyShape::Empty, 0); }, kEmpty, 1},
        ReplyCase{"CompanyReplyNotArray", [](EmbeddedServer& s) { shape(s, ReplyShape::NotArray, 0); }, kEmpty, 1},
        ReplyCase{"CompanyReplyOneDimension", [](EmbeddedServer& s) { shape(s, ReplyShape::OneDimension, 0); }, kEmpty, 1},
        ReplyCase{"CompanyReplyOneBased", [](EmbeddedServer& s) { shape(s, ReplyShape::OneBased, 0); }, kEmpty, 1},
        ReplyCase{"BrandReplyEmpty", [](EmbeddedServer& s) { shape(s, ReplyShape::Empty, 1); }, kCompanyOnly, 1},
        ReplyCase{"BrandReplyOneDimension", [](EmbeddedServer& s) { shape(s, ReplyShape::OneDimension, 1); }, kCompanyOnly, 1},
        // An empty first element: unusable, no message, and the brand reply follows it.
        ReplyCase{"CompanyCellEmpty", [](EmbeddedServer& s) { cellOf(s, "b4", Variant()); }, kEmpty, 0},
        ReplyCase{"LongNameCellEmpty", [](EmbeddedServer& s) { cellOf(s, "b13", Variant()); }, kCompanyOnly, 0},
        // One element without a text: its row keeps its text, the next rows are still filled.
        ReplyCase{"ShortNameNull",
                  [](EmbeddedServer& s) {
                      cellOf(s, "b13", QStringLiteral("Long brand B"));
                      cellOf(s, "b14", Variant::null());
                      cellOf(s, "b15", QStringLiteral("C-200"));
                  },
                  {"BA", "Long brand B", "Company A", "C-200"}, 1},
        // The server gone: both reads and both tests fail, each with its own message.
        ReplyCase{"ServerUnavailable", [](EmbeddedServer& s) { s.setUnavailable(true); }, kEmpty, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkEvents, TheLinkStatusChangesNothing) {
    Tessaro& page = showPage();
    for (int32_t status : {0, 1, -1, std::numeric_limits<int32_t>::max()}) page.StaticVantic_OnNewLinkStatus(status);
    // The server going away reports status 0 to the link.
    server().setUnavailable(true);
    settle();

    EXPECT_EQ(rows(), seeded);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
    EXPECT_TRUE(reports().empty()) << procedures().join(',').toStdString();
}

}  // namespace
