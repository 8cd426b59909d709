// A hostile payload on a live line: retained before a panel starts, the page comes up and
// reports it once; sent as a command, the simulator stays up and carries out the next one.
#include "api/TessaroPlantLink.h"
#include "common/plant_link_reports.h"
#include "outside/mqtt/line_contract.h"
#include "tests/app/line-simulator/line_sim_fixture.h"

#include <csignal>

using namespace presets_test;

namespace {

// Lower bound -2147483648: "lower - 1" overflowed where the array was built.
const QByteArray kHostileArray = R"({"type":"Array","bounds":[[-2147483648,-2147483648]],"items":[{"type":"Integer","value":1}]})";

TEST_F(LineSim, AHostileArrayRetainedBeforeThePanelStartsLeavesThePageUpWithOneReport) {
    startSim();
    {
        // Over the simulator's own retained count, once that is there.
        const QByteArray count = test_broker::lineTopics().stateVariable(ProcessVariable::maschinenanzahl());
        MachineClient other(broker->port(), count, "hostile");
        ASSERT_TRUE(MachineClient::waitUntil([&] { return !other.received().isEmpty(); }));
        other.publish(count, kHostileArray);
    }
    // As showOnLine, with the timer running and the records of creation kept.
    link = openLink(QStringLiteral("panel-1"));
    plant_link::installPlantLink(link);
    install();
    Tessaro& page = show();
    settle();
    ASSERT_TRUE(page.isVisible());
    // The count is no number: one type mismatch at creation, and the page works with no machine.
    ASSERT_EQ(reports().size(), 1u) << procedures().join(',').toStdString();
    EXPECT_EQ(reports()[0].number, 13);
    EXPECT_EQ(page.state().MaschinenAnzahl, 0);
    EXPECT_EQ(brandRows(), QStringList({"BA", "Long brand A", "Company A", "C-100"}));
    // Ticks go by without a further report.
    QTest::qWait(1200);
    EXPECT_EQ(reports().size(), 1u) << procedures().join(',').toStdString();
}

TEST_F(LineSim, AHostileArrayAsACommandLeavesTheSimulatorUp) {
    startSim();
    const plant_link::Topics topics = test_broker::lineTopics();
    MachineClient panel(broker->port(), {}, "hostile-panel");
    const QByteArray wider =
        R"({"type":"Array","bounds":[[2147483647,2147483647],[-2147483648,-2147483648]],"items":[{"type":"Empty"}]})";
    for (const QByteArray& payload : {kHostileArray, wider}) panel.publish(topics.commandVariable(timerOf(1)), payload, false);
    panel.publish(topics.commandVariable(timerOf(2)), plant_link::encodeValue(Variant(int16_t(40))), false);
    ASSERT_TRUE(waitForSim("M2_md_timer> = {\"type\":\"Integer\",\"value\":40}")) << simOutput.toStdString();
    EXPECT_EQ(sim.state(), QProcess::Running);
}

TEST_F(LineSim, TheSimulatorEndsCleanlyOnSigtermAndSigint) {
    for (int signal : {SIGTERM, SIGINT}) {
        startSim();
        ::kill(static_cast<pid_t>(sim.processId()), signal);
        ASSERT_TRUE(sim.waitForFinished(5000)) << signal;
        EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_EQ(sim.exitCode(), 0) << signal;
        // Its goodbye left the offline status with the stop time, not the will's status.
        QThread::msleep(200);
        MachineClient later(broker->port(), QByteArrayLiteral("plant/line1/status/#"), "status-reader");
        ASSERT_TRUE(MachineClient::waitUntil([&] { return !later.received().isEmpty(); }));
        plant_link::PartyStatus status;
        QString why;
        ASSERT_TRUE(plant_link::decodeStatus(later.received().last().second, status, why)) << why.toStdString();
        EXPECT_EQ(status.role, QStringLiteral("machine"));
        EXPECT_FALSE(status.online);
        EXPECT_TRUE(status.at.isValid()) << signal << ": " << later.received().last().second.toStdString();
        simOutput.clear();
    }
}

TEST_F(LineSim, APlantLinkReportReachesTheErrorDisplayOnceAndSaysWhatIsWrong) {
    startSim();
    QByteArray tooDeep = R"({"type":"Integer","value":1})";
    for (int i = 0; i <= plant_link::kMaxArrayDepth; ++i) tooDeep = R"({"type":"Array","bounds":[[0,0]],"items":[)" + tooDeep + "]}";
    const QByteArray topic = test_broker::lineTopics().stateVariable(QStringLiteral("v.nested"));
    MachineClient other(broker->port(), {}, "odd-machine");
    other.publish(topic, tooDeep);
    // The host gives no receiver of its own: the reports go to the error display.
    QStringList problems;
    ASSERT_TRUE(installPlantLink(broker->address(), problems, {}));
    install();
    show();
    settle();
    other.publish(topic, tooDeep);  // the same fault again: no second report
    QTest::qWait(300);
    settle();
    std::vector<RecordedReport> link;
    for (const RecordedReport& r : reports())
        if (r.procedure == plantLinkReportSource()) link.push_back(r);
    ASSERT_EQ(link.size(), 1u) << procedures().join(',').toStdString();
    EXPECT_EQ(link[0].number, kPlantLinkReportNumber);
    EXPECT_TRUE(link[0].description.contains(QLatin1String("v.nested"))) << link[0].description.toStdString();
    EXPECT_TRUE(link[0].description.contains(QLatin1String("nested more than"))) << link[0].description.toStdString();
}

}  // namespace
