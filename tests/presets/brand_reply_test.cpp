// A brand cell that the machine leaves empty, or a reply of more values than one brand: the
// brand rows stay blank as the data link's rule has it, and the error display names the cell
// once, until a usable reply ends the incident.
#include "widgets/kit/vws_index.h"
#include "outside/processdata/data_link.h"
#include "tests/presets/page_fixture.h"

using namespace presets_test;

namespace {

class BrandReply : public PageFixture {
protected:
    void setCell(const char* cell, const Variant& value) {
        server().setCell(DataLinkItems::sheet(), QString::fromLatin1(cell), value);
        settle();
    }
    QStringList descriptions() const {
        QStringList d;
        for (const RecordedReport& r : reports()) d << r.description;
        return d;
    }
};

TEST_F(BrandReply, AnEmptyCellIsNamedOnceUntilTheMachineReportsABrandAgain) {
    Tessaro& page = showSettled();
    setCell("b13", Variant());
    EXPECT_EQ(page.Sollwert(1)->Text(), QString());  // the rows' rule is kept
    EXPECT_EQ(page.Sollwert(3)->Text(), QStringLiteral("Company A"));
    const QString named = QStringLiteral(
        "The machine left cell _pp!b13 empty: the brand rows stay blank until it reports a brand.");
    EXPECT_EQ(descriptions(), QStringList{named});
    EXPECT_EQ(reports()[0].procedure, QStringLiteral("StaticVantic_OnNewData"));

    setCell("b14", QStringLiteral("BX"));  // still empty: no second report
    page.StaticVantic_OnNewData();
    EXPECT_EQ(descriptions(), QStringList{named});

    setCell("b13", QStringLiteral("Long brand X"));
    EXPECT_EQ(page.Sollwert(1)->Text(), QStringLiteral("BX"));
    setCell("b4", Variant());  // a new incident, of the first group: only it is named
    EXPECT_EQ(descriptions(), QStringList({named, QStringLiteral("The machine left cell _pp!b4 empty: the brand "
                                                                 "rows stay blank until it reports a brand.")}));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(BrandReply, AReplyOfMoreThanOneBrandIsNamedAndAMalformedOneLeftToTheLinksMessage) {
    Tessaro& page = showSettled();
    server().setReplyShape(ReplyShape::WideBounds, 1);
    page.StaticVantic_OnNewData();
    EXPECT_EQ(descriptions(), QStringList{QStringLiteral("The machine's reply for cell _pp!b13 holds 4 x 2 values, "
                                                         "not one brand: the brand rows stay blank until it reports "
                                                         "a brand.")});
    server().clearFaults();
    page.StaticVantic_OnNewData();
    clearRecords();
    server().setReplyShape(ReplyShape::OneDimension, 0);
    page.StaticVantic_OnNewData();
    EXPECT_TRUE(reports().empty());
    EXPECT_EQ(boxes(), QStringList{dataLinkMessage()});
}

}  // namespace
