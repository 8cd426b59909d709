// Values that the machine side rates uncertain or bad: the page shows them as not current,
// the look of a machine side that is offline, and as current again once rated good.
#include "presets/line_currency.h"
#include "tests/app/line-simulator/line_sim_fixture.h"

using namespace presets_test;

namespace {

TEST_F(LineSim, AnUncertainOrBadValueIsShownAsNotCurrent) {
    startSim();
    Tessaro& page = showOnLine();
    const plant_link::Topics topics = test_broker::lineTopics();
    MachineClient machine(broker->port(), {}, "rating-machine");
    const auto timer = [&] { return page.SollwertZahl(7)->ForeColor(); };
    ASSERT_NE(timer(), kNotCurrent);

    machine.publish(topics.stateVariable(timerOf(1)), R"({"type":"Integer","value":30,"quality":"uncertain"})");
    ASSERT_TRUE(linkWaits([&] { return timer() == kNotCurrent; }));
    EXPECT_EQ(page.SollwertZahl(7)->Text().trimmed(), QStringLiteral("30"));  // still shown
    EXPECT_NE(brandColours().first(), kNotCurrent);

    machine.publish(topics.stateCell(DataLinkItems::sheet(), parseCell(QStringLiteral("b13"))),
                    R"({"type":"String","value":"Long brand A","quality":"bad","time":"2027-01-02T08:00:00Z"})");
    ASSERT_TRUE(linkWaits([&] { return brandColours() == QList<int32_t>(4, kNotCurrent); }));

    machine.publish(topics.stateVariable(timerOf(1)), R"({"type":"Integer","value":30,"quality":"good"})");
    ASSERT_TRUE(linkWaits([&] { return timer() != kNotCurrent; }));
    EXPECT_EQ(brandColours(), QList<int32_t>(4, kNotCurrent));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
}

}  // namespace
