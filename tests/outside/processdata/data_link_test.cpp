// The data link on the embedded server: reply shapes, writes into cells, the simulated machine,
// when OnNewData comes (posted, once per batch, held behind a modal box), and the faults.
#include "outside/host/modal.h"
#include "outside/processdata/data_link.h"
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/variable_names.h"
#include "server_fixture.h"

#include <gtest/gtest.h>

namespace {

// Checks the data link end to end: values go in through SendData or server.setCell, come back
// through GetData, and are announced through OnNewData. Events are posted, so a count in events
// can move only once runEventLoop() has run; a count read before that shows that nothing ran
// inside the caller's own call. SetUp gives the cells known contents, on which the expected
// replies and the checks for unchanged cells rest. A ListenedLink built with items starts with its
// counts at zero, without the first data of its own connect.
class DataLinkTest : public ServerTest {
protected:
    // The cells are filled before a test builds its links, so the seeding never counts as news. b1
    // is not seeded: RefusedWriteRequestsWriteNothing reads it as empty to show that no command
    // got through.
    void SetUp() override {
        ServerTest::SetUp();
        const char* seed[][2] = {{"b4", "Acme"}, {"b13", "Long name"}, {"b14", "Short"}, {"b15", "C-17"}, {"b16", "x"}};
        for (const auto& s : seed) server.setCell(DataLinkItems::sheet(), QString::fromUtf8(s[0]), s[1]);
    }
    // Gives the text alone. The checks on b1 go to server.cell directly, because there the Variant
    // itself is compared.
    QString cellText(const char* cell) {
        return server.cell(DataLinkItems::sheet(), QString::fromUtf8(cell)).toString();
    }
    // One value per cell, in the order the items text names them with ranges unrolled: for
    // "_pp!b13-b15,b4" the first three go to b13, b14 and b15 and the fourth to b4.
    static Variant values(std::vector<Variant> v) { return Variant(VariantArray::ofValues(std::move(v))); }
    // The writer sends without having connected and is gone when this returns, so a listening link
    // can learn of the write only through the server.
    static void send(const QString& items, Variant v) {
        auto writer = makeEmbeddedDataLink();
        writer->SendData(items, v, 5000);
    }
};

// Groups count from 0 in the order of the items text. brandData has b4 as group 0 and b13-b16 as
// group 1, so 2 and -1 are the nearest numbers on either side that must be refused.
TEST_F(DataLinkTest, RepliesAreRowsByOneColumnPerGroup) {
    ListenedLink l(DataLinkItems::brandData());
    Variant reply;
    l.link->GetData(0, reply, -1, 1, 0);
    ASSERT_TRUE(reply.isArray());
    const VariantArray& a0 = reply.array();
    ASSERT_EQ(a0.dimensions(), 2);
    // Even a single cell comes as a two-dimensional array, with both dimensions running from 0 to
    // 0.
    EXPECT_EQ((std::vector{a0.lbound(1), a0.ubound(1), a0.lbound(2), a0.ubound(2)}), (std::vector{0, 0, 0, 0}));
    EXPECT_EQ(a0.at({0, 0}), Variant("Acme"));

    l.link->GetData(1, reply, -1, 1, 0);  // the same Variant receives the second reply
    const VariantArray& a1 = reply.array();
    EXPECT_EQ((std::vector{a1.lbound(1), a1.ubound(1), a1.lbound(2), a1.ubound(2)}), (std::vector{0, 3, 0, 0}));
    EXPECT_EQ(a1.at({0, 0}), Variant("Long name"));
    EXPECT_EQ(a1.at({1, 0}), Variant("Short"));
    EXPECT_EQ(a1.at({2, 0}), Variant("C-17"));
    EXPECT_EQ(a1.at({3, 0}), Variant("x"));

    const Failure beyond = failureOf([&] { l.link->GetData(2, reply, -1, 1, 0); });
    EXPECT_EQ(beyond.number(), ServerError::noSuchGroup);
    EXPECT_EQ(failureOf([&] { l.link->GetData(-1, reply, -1, 1, 0); }).number(), ServerError::noSuchGroup);
    l.link->Disconnect();
    // Group 0 was readable above, so it is the lost connection that refuses the call and not the
    // group number.
    EXPECT_EQ(failureOf([&] { l.link->GetData(0, reply, -1, 1, 0); }).number(), ServerError::notConnected);
}

// Each request carries its command as the last value, for b1: 2 takes over the company in b4, 1
// takes over the brand in b13 to b15. A request must leave the other one's cells as they were.
TEST_F(DataLinkTest, TheTwoWriteRequestsLandInTheirCells) {
    send(DataLinkItems::companyRequest(), values({"Neue Firma", int16_t(2)}));
    EXPECT_EQ(cellText("b4"), QStringLiteral("Neue Firma"));
    EXPECT_EQ(server.cell(DataLinkItems::sheet(), QStringLiteral("b1")), Variant(int16_t(2)));
    EXPECT_EQ(cellText("b13"), QStringLiteral("Long name"));  // a company command leaves the brand

    send(DataLinkItems::brandRequest(), values({"Lang", "Kurz", "K-9", int16_t(1)}));
    // The brand request names b13 to b15 and b1, so b16 keeps the seeded "x".
    EXPECT_EQ((QStringList{cellText("b13"), cellText("b14"), cellText("b15"), cellText("b16")}),
              (QStringList{"Lang", "Kurz", "K-9", "x"}));
    EXPECT_EQ(server.cell(DataLinkItems::sheet(), QStringLiteral("B1")), Variant(int16_t(1)));
    EXPECT_EQ(cellText("b4"), QStringLiteral("Neue Firma"));
}

// Sent values wait apart from the cells until a command moves them. L, S, C and F are sent first;
// 7 moves nothing, "1" moves L, S and C, and F goes on waiting for b4.
TEST_F(DataLinkTest, TheMachineTakesSentValuesOverOnlyOnItsCommand) {
    ListenedLink l(DataLinkItems::brandData());
    send(QStringLiteral("_pp!b13-b15,b4"), values({"L", "S", "C", "F"}));
    runEventLoop();
    EXPECT_EQ(cellText("b13"), QStringLiteral("Long name"));
    EXPECT_EQ(server.sentValue(DataLinkItems::sheet(), QStringLiteral("b14")), Variant("S"));
    // The values have arrived at the server, but no watched cell shows anything new yet, so there
    // is nothing to announce.
    EXPECT_EQ(l.events.data, 0);

    send(QStringLiteral("_pp!b1"), values({int16_t(7)}));  // not a command of the machine
    send(QStringLiteral("_pp!b1"), values({"1"}));         // 1 as text is the brand command
    EXPECT_EQ((QStringList{cellText("b13"), cellText("b14"), cellText("b15"), cellText("b4")}),
              (QStringList{"L", "S", "C", "Acme"}));
    // Taking a value over also uses it up; a later command finds nothing waiting for b13.
    EXPECT_FALSE(server.hasSentValue(DataLinkItems::sheet(), QStringLiteral("b13")));
    runEventLoop();
    // Three watched cells changed in one take-over, which makes one event.
    EXPECT_EQ(l.events.data, 1);

    // Another machine: the host's handler decides, here taking the company over on any command.
    server.commandHandler = [](EmbeddedServer& s, const Variant&) { s.takeOver(QStringLiteral("_pp"), QStringLiteral("b4")); };
    // The handler does not look at the command's value. F has been waiting since the first
    // request, through both the 7 and the 1, and is taken over only now.
    send(QStringLiteral("_pp!b1"), values({int16_t(1)}));
    EXPECT_EQ(cellText("b4"), QStringLiteral("F"));

    // Without the simulation every cell shows what was sent at once.
    server.setBrandTakeover(false);
    send(QStringLiteral("_pp!b13"), values({"direct"}));
    EXPECT_EQ(cellText("b13"), QStringLiteral("direct"));
}

TEST_F(DataLinkTest, NewDataComeAfterTheCallOncePerBatchAndOnlyToLinksThatWatchTheCells) {
    ListenedLink brand(DataLinkItems::brandData());
    ListenedLink other(QStringLiteral("_pp!b20,c1-c3"));
    // Names b4 as the brand link does, but on another sheet: a link watches the cell of its own
    // sheet, not the bare name.
    ListenedLink otherSheet(QStringLiteral("_xx!b4"));

    send(DataLinkItems::companyRequest(), values({"F1", int16_t(2)}));
    send(DataLinkItems::brandRequest(), values({"L", "S", "C", int16_t(1)}));
    server.setCell(QStringLiteral("_PP"), QStringLiteral("b16"), "y");
    // b4, b13 to b15 and b16 have changed in three separate calls by now. All of it has to merge
    // into the single event expected after the loop has run.
    EXPECT_EQ(brand.events.data, 0) << "never inside the caller's call";
    runEventLoop();
    EXPECT_EQ(brand.events.data, 1);
    EXPECT_EQ(other.events.data, 0);
    EXPECT_EQ(otherSheet.events.data, 0);

    server.setCell(QStringLiteral("_pp"), QStringLiteral("b4"), "F1");  // the same value: no news
    // c2 lies inside the range c1-c3, so this counts for the second link. The brand link stays at
    // 1, because b4 already held "F1" from the company request.
    server.setCell(QStringLiteral("_pp"), QStringLiteral("c2"), 5);
    runEventLoop();
    EXPECT_EQ(brand.events.data, 1);
    EXPECT_EQ(other.events.data, 1);
}

TEST_F(DataLinkTest, AfterDisconnectOrDestructionNoEventComes) {
    ListenedLink l(DataLinkItems::brandData());
    server.setCell(QStringLiteral("_pp"), QStringLiteral("b4"), "before");  // announced, not yet delivered
    // Disconnect has to cancel the event already posted for b4 as well as stop later ones.
    l.link->Disconnect();
    server.setCell(QStringLiteral("_pp"), QStringLiteral("b13"), "after");
    runEventLoop();
    EXPECT_EQ(l.events.data, 0);
    // A link that disconnects by itself gets no status event about it either.
    EXPECT_TRUE(l.events.status.empty());
    EXPECT_EQ(server.connectedLinks(), 0);

    // A link released while its news is posted: the posted call dies with it. A link that
    // stays gets the same news in the same turn of the event loop, so the news was posted.
    ListenedLink stays(DataLinkItems::brandData());
    auto gone = std::make_unique<ListenedLink>(DataLinkItems::brandData());
    // Counted outside the ListenedLink, whose own counters are destroyed with it.
    int heardAfterRelease = 0;
    gone->link->OnNewData.connect([&heardAfterRelease] { ++heardAfterRelease; });
    server.setCell(QStringLiteral("_pp"), QStringLiteral("b4"), "again");
    gone.reset();
    runEventLoop();
    EXPECT_EQ(stays.events.data, 1);
    EXPECT_EQ(heardAfterRelease, 0);
}

// A refused Connect must leave the existing connection working, so the new items have to be
// checked before the old ones are given up.
TEST_F(DataLinkTest, ConnectBringsTheFirstDataAndAFailedConnectChangesNothing) {
    ListenedLink l;
    l.link->Connect(DataLinkItems::brandData(), 0, 5000);
    EXPECT_EQ(l.events.data, 0);
    runEventLoop();
    EXPECT_EQ(l.events.data, 1);
    EXPECT_EQ(l.events.status, std::vector<int32_t>{1});

    // The range runs backwards, so the text is refused as an items text.
    EXPECT_EQ(failureOf([&] { l.link->Connect(QStringLiteral("_pp!b16-b13"), 0, 5000); }).number(),
              ServerError::badItems);
    Variant reply;
    l.link->GetData(1, reply, -1, 1, 0);  // still on the old items
    EXPECT_EQ(reply.array().ubound(1), 3);

    server.failConnect();
    const Failure f = failureOf([&] { l.link->Connect(DataLinkItems::brandData(), 0, 5000); });
    EXPECT_EQ(f.number(), ServerError::connectFailed);
    EXPECT_FALSE(f.description().isEmpty());
}

// News from separate turns of the event loop is held while the box is open and merged: "one" and
// "two" give a single event.
TEST_F(DataLinkTest, EventsWaitWhileALibraryBoxIsOpenAndComeOnceAfterwards) {
    ListenedLink l(DataLinkItems::brandData());
    {
        ModalBoxScope box;
        server.setCell(QStringLiteral("_pp"), QStringLiteral("b4"), "one");
        runEventLoop();
        server.setCell(QStringLiteral("_pp"), QStringLiteral("b13"), "two");
        runEventLoop();
        EXPECT_EQ(l.events.data, 0);
    }
    EXPECT_EQ(l.events.data, 0);  // from the event loop, not inside the closing scope
    runEventLoop();
    EXPECT_EQ(l.events.data, 1);
    // A second turn would bring out an event queued twice.
    runEventLoop();
    EXPECT_EQ(l.events.data, 1);

    // Released while held back: nothing runs when the box closes, while a link that stays
    // gets the news it held back.
    auto held = std::make_unique<ListenedLink>(DataLinkItems::brandData());
    int heardAfterRelease = 0;
    held->link->OnNewData.connect([&heardAfterRelease] { ++heardAfterRelease; });
    {
        ModalBoxScope box;
        server.setCell(QStringLiteral("_pp"), QStringLiteral("b4"), "three");
        runEventLoop();
        // Released with the box still open, so the news held for this link has to go with it.
        held.reset();
    }
    runEventLoop();
    runEventLoop();
    // One more than before: "three" reached the link that stayed.
    EXPECT_EQ(l.events.data, 2);
    EXPECT_EQ(heardAfterRelease, 0);
}

// Going down is reported as status 0, and the cell change made meanwhile brings no data event.
TEST_F(DataLinkTest, AnUnavailableServerRefusesEveryCallAndTheLinkHearsOfIt) {
    ListenedLink l(DataLinkItems::brandData());
    auto writer = makeEmbeddedDataLink();
    server.setUnavailable(true);
    server.setCell(QStringLiteral("_pp"), QStringLiteral("b4"), "while down");
    runEventLoop();
    EXPECT_EQ(l.events.status, std::vector<int32_t>{0});
    EXPECT_EQ(l.events.data, 0);

    Variant reply;
    Variant v = values({"x", int16_t(2)});
    EXPECT_EQ(failureOf([&] { l.link->GetData(0, reply, -1, 1, 0); }).number(), ServerError::unavailable);
    EXPECT_EQ(failureOf([&] { l.link->Connect(DataLinkItems::brandData(), 0, 5000); }).number(), ServerError::unavailable);
    EXPECT_EQ(failureOf([&] { writer->SendData(DataLinkItems::companyRequest(), v, 5000); }).number(), ServerError::unavailable);
    l.link->Disconnect();  // letting go always works

    server.setUnavailable(false);
    // The link let go while the server was down, so the server's return does not connect it again.
    // A link that did not let go is readable again without a new Connect, as the next test shows.
    EXPECT_EQ(failureOf([&] { l.link->GetData(0, reply, -1, 1, 0); }).number(), ServerError::notConnected);
}

// Down and up both happen before the event loop runs, so the 0 is replaced by the 1 and never
// delivered. The value written while the server was down is kept and announced.
TEST_F(DataLinkTest, TheLinkIsToldWhenTheServerComesBack) {
    ListenedLink l(DataLinkItems::brandData());
    server.setUnavailable(true);
    server.setCell(QStringLiteral("_pp"), QStringLiteral("b4"), "while down");
    server.setUnavailable(false);
    runEventLoop();
    EXPECT_EQ(l.events.status, std::vector<int32_t>{1});  // the latest status only
    EXPECT_EQ(l.events.data, 1);
    Variant reply;
    l.link->GetData(0, reply, -1, 1, 0);
    EXPECT_EQ(reply.array().at({0, 0}), Variant("while down"));
}

TEST_F(DataLinkTest, InjectedReplyShapes) {
    ListenedLink l(DataLinkItems::brandData());
    Variant reply;
    // Each check sees the reply for group 1, the four cells b13 to b16, bent into the given shape.
    const struct {
        ReplyShape shape;
        std::function<void(const Variant&)> check;
    } cases[] = {
        {ReplyShape::Empty, [](const Variant& r) { EXPECT_TRUE(r.isEmpty()); }},
        {ReplyShape::NotArray, [](const Variant& r) { EXPECT_EQ(r, Variant("Long name")); }},
        {ReplyShape::OneDimension, [](const Variant& r) {
             // ASSERT leaves only this lambda, before the bounds are read; the loop still goes on
             // to the check of group 0.
             ASSERT_EQ(r.array().dimensions(), 1);
             EXPECT_EQ(r.array().ubound(1), 3);
         }},
        {ReplyShape::WideBounds, [](const Variant& r) {
             EXPECT_EQ(r.array().ubound(1), 3);
             EXPECT_EQ(r.array().ubound(2), 1);
             EXPECT_EQ(r.array().at({1, 0}), Variant("Short"));
             // The extra column is there but empty; the values stay in column 0.
             EXPECT_TRUE(r.array().at({1, 1}).isEmpty());
         }},
        {ReplyShape::OneBased, [](const Variant& r) {
             EXPECT_EQ(r.array().lbound(1), 1);
             EXPECT_EQ(r.array().lbound(2), 1);
             // Both dimensions count from 1 here, so the first value sits at 1, 1 instead of 0, 0.
             EXPECT_EQ(r.array().at({1, 1}), Variant("Long name"));
         }},
        {ReplyShape::OneRow, [](const Variant& r) {
             // Only the first of the four rows is delivered.
             EXPECT_EQ(r.array().ubound(1), 0);
             EXPECT_EQ(r.array().at({0, 0}), Variant("Long name"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        // The second argument confines the fault to group 1. The setting stays until the next one
        // replaces it or clearFaults() ends it.
        server.setReplyShape(c.shape, 1);
        l.link->GetData(1, reply, -1, 1, 0);
        c.check(reply);
        l.link->GetData(0, reply, -1, 1, 0);  // the other group answers as it should
        EXPECT_EQ(reply.array().at({0, 0}), Variant("Acme"));
    }
    server.setReplyShape(ReplyShape::Empty);  // every group
    l.link->GetData(0, reply, -1, 1, 0);
    EXPECT_TRUE(reply.isEmpty());
    server.clearFaults();
    l.link->GetData(1, reply, -1, 1, 0);
    EXPECT_EQ(reply.array().ubound(2), 0);
}

// A request is checked as a whole before anything is written. The count is held against the
// unrolled list: the brand request names b13, b14, b15 and b1, so three values are one too few.
TEST_F(DataLinkTest, RefusedWriteRequestsWriteNothing) {
    // Two rows by two columns, each running from 0 to 1. It is refused for its dimensions, not for
    // its number of values.
    VariantArray twoColumns({{0, 1}, {0, 1}});
    const struct {
        const char* what;
        QString items;
        Variant values;
        int32_t number;
        const char* text;
    } cases[] = {
        {"no array", DataLinkItems::companyRequest(), Variant("Firma"), ServerError::badValues, "must be an array; a String"},
        {"too few", DataLinkItems::brandRequest(), values({"L", "S", int16_t(1)}), ServerError::badValues, "names 4 cells, but 3 values"},
        {"too many", DataLinkItems::companyRequest(), values({"F", int16_t(2), 3}), ServerError::badValues, "names 2 cells, but 3 values"},
        {"nested", DataLinkItems::companyRequest(), values({values({"F"}), int16_t(2)}), ServerError::badValues, "a cell holds one value"},
        {"two columns", DataLinkItems::companyRequest(), Variant(twoColumns), ServerError::badValues, "2 dimensions"},
        {"bad items", QStringLiteral("_pp!b4;b1"), values({"F", int16_t(2)}), ServerError::badItems, "not a cell name"},
        {"empty list", QStringLiteral("_pp!"), values({}), ServerError::badItems, "empty"},
    };
    auto writer = makeEmbeddedDataLink();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Variant v = c.values;
        const Failure f = failureOf([&] { writer->SendData(c.items, v, 5000); });
        EXPECT_EQ(f.number(), c.number);
        // The text is only a fragment of the description, so the wording around it may change
        // freely.
        EXPECT_TRUE(f.description().contains(QString::fromUtf8(c.text))) << f.description().toStdString();
        EXPECT_EQ(cellText("b4"), QStringLiteral("Acme"));
        // Looked at after each case, so a command that slipped through shows up under the case
        // that sent it.
        EXPECT_TRUE(server.cell(QStringLiteral("_pp"), QStringLiteral("b1")).isEmpty());
    }
    // The request that follows is well formed, so only the injected fault can refuse it.
    server.failSendData();
    Variant v = values({"F", int16_t(2)});
    EXPECT_EQ(failureOf([&] { writer->SendData(DataLinkItems::companyRequest(), v, 5000); }).number(),
              ServerError::sendFailed);
    EXPECT_EQ(cellText("b4"), QStringLiteral("Acme"));
}

}  // namespace
