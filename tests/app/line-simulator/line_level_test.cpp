// The operator's level over the plant link, where the installation names that it comes from
// the line ([Panel] LevelFromLine=true; the broker's access list then lets only the machine
// side publish it): the line reports a new level while the page is up, and the page's tick
// follows it (rows greyed at a logout, freed at the login) without a touch.
#include "tests/app/line-simulator/line_sim_fixture.h"

using namespace presets_test;

namespace {

TEST_F(LineSim, ALevelReportedOnTheLineGreysAndFreesThePageAtTheNextTick) {
    writeText(QStringLiteral("Parameter/PlantLink.ini"), QStringLiteral("[Panel]\r\nLevelFromLine=true\r\n"));
    startSim();
    MachineClient line(broker->port(), {}, "level-source");
    const QByteArray topic = test_broker::lineTopics().stateVariable(ProcessVariable::passwort());
    line.publish(topic, QByteArrayLiteral(R"({"type":"Integer","value":5})"));
    Tessaro& page = showOnLine(-1);
    ASSERT_TRUE(page.Sollwert(1)->isEnabled());
    const auto levelTo = [&](int level) {
        line.publish(topic, QByteArrayLiteral(R"({"type":"Integer","value":)") + QByteArray::number(level) + '}');
        return linkWaits([&] { return lineVariable(ProcessVariable::passwort()).toInteger() == level; });
    };

    ASSERT_TRUE(levelTo(1));
    page.TimerZyklus.tick();
    EXPECT_FALSE(page.Sollwert(1)->isEnabled());
    EXPECT_FALSE(page.Schalter(5)->Bedienbar());
    EXPECT_FALSE(page.Fußzeile->TastenFreigabe(4));

    ASSERT_TRUE(levelTo(5));
    page.TimerZyklus.tick();
    EXPECT_TRUE(page.Sollwert(1)->isEnabled());
    EXPECT_TRUE(page.Schalter(5)->Bedienbar());
    EXPECT_TRUE(page.Fußzeile->TastenFreigabe(4));
    touch(page.Sollwert(1));
    EXPECT_TRUE(page.Selection->isVisible());
}

}  // namespace
