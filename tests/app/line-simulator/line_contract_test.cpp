// The line contract with the page on it, against tessaro-line-sim as a real process: a
// machine side that goes away (rows not current, a write refused at once with its box), a
// command that the machine refuses (its reason in a box and in the change log), a command past
// its time to live, a level published on the line, a killed panel's last will.
#include "presets/line_currency.h"
#include "outside/mqtt/line_contract.h"
#include "settings/change_log.h"
#include "tests/app/line-simulator/line_sim_fixture.h"

#include <csignal>

using namespace presets_test;

namespace {

class LineContract : public LineSim {
protected:
    std::vector<change_log::Record> records(const QString& what) const {
        if (!QFile::exists(path(QStringLiteral("Parameter/ChangeLog.db")))) return {};
        return change_log::read(path(QStringLiteral("Parameter/ChangeLog.db")), std::nullopt, what);
    }
    void enterTimer(const char* value) {
        touch(page->SollwertZahl(7));
        mask(value);
        key(10);
    }
    void runFor(int ms) { MachineClient::waitUntil([] { return false; }, ms); }
    QList<int32_t> valueColours() const { return brandColours() << page->SollwertZahl(7)->ForeColor(); }
    bool reported(const char* text) const {
        for (const RecordedReport& r : reports())
            if (r.description.contains(QLatin1String(text))) return true;
        return false;
    }
};

TEST_F(LineContract, AMachineSideThatGoesAwayIsShownNotCurrentAndAWriteToItIsRefusedAtOnce) {
    startSim();
    showOnLine();
    ASSERT_TRUE(lineParties());
    EXPECT_TRUE(lineParties()->machineSide(QStringLiteral("M1")).current());
    const QDateTime started = lineParties()->machineSide(QStringLiteral("M2")).startedAt;
    EXPECT_TRUE(started.isValid());
    EXPECT_NE(valueColours().first(), kNotCurrent);

    // Killed: no goodbye; the broker publishes its last will.
    ::kill(static_cast<pid_t>(sim.processId()), SIGKILL);
    sim.waitForFinished(3000);
    ASSERT_TRUE(linkWaits([&] { return !lineParties()->machineSide(QStringLiteral("M1")).current(); }));
    EXPECT_EQ(lineParties()->machineSide(QStringLiteral("M1")).state, MachineSide::State::Offline);
    ASSERT_TRUE(linkWaits([&] { return valueColours() == QList<int32_t>(5, kNotCurrent); }))
        << valueColours().first();
    runFor(600);  // more ticks: still one line in the error display for the outage
    int lines = 0;
    for (const RecordedReport& r : reports()) lines += r.description.contains(QLatin1String("is not current since")) ? 1 : 0;
    EXPECT_EQ(lines, 1) << procedures().join(',').toStdString();
    EXPECT_TRUE(reported("Machine M1, M2 is not current since"));

    // A write goes nowhere: refused at once, the box says why.
    clearRecords();
    touch(page->Schalter(5));
    key(10);
    ASSERT_FALSE(boxes().isEmpty());
    // In the panel's language, naming the machines and since when (not the link's own words).
    EXPECT_TRUE(boxes().first().contains(QLatin1String("is not current since"))) << boxes().join('|').toStdString();
    EXPECT_TRUE(boxes().first().contains(QLatin1String("machine side is offline"))) << boxes().first().toStdString();
    EXPECT_FALSE(boxes().first().contains(QLatin1String("tessaro-line-sim"))) << boxes().first().toStdString();

    // Back (a new start): current again, the look gone, its new start announced.
    clearRecords();
    simOutput.clear();
    startSim();
    ASSERT_TRUE(linkWaits([&] { return lineParties()->machineSide(QStringLiteral("M1")).current(); }));
    EXPECT_GT(lineParties()->machineSide(QStringLiteral("M2")).startedAt, started);
    EXPECT_TRUE(linkWaits([&] { return valueColours().first() != kNotCurrent; }));
}

TEST_F(LineContract, AMachineThatNeverSaidItIsOnlineIsNotCurrentFromTheStart) {
    startSim({QStringLiteral("--fault"), QStringLiteral("no-status")});
    showOnLine();
    EXPECT_EQ(lineParties()->machineSide(QStringLiteral("M1")).state, MachineSide::State::NeverOnline);
    EXPECT_TRUE(linkWaits([&] { return valueColours() == QList<int32_t>(5, kNotCurrent); }));
    touch(page->Schalter(5));
    key(10);
    ASSERT_FALSE(boxes().isEmpty());
    EXPECT_TRUE(boxes().first().contains(QLatin1String("has not said that it is online"))) << boxes().first().toStdString();
}

TEST_F(LineContract, ACommandOutsideTheMachinesLimitsIsRefusedWithItsReasonInABoxAndTheChangeLog) {
    startSim();
    showOnLine();
    // The machine's definitions now ask for at least 50; the page still has its own (5 to 120).
    files.definitions[2].min = 50;
    writeDefinitions(files.definitions);
    QElapsedTimer clock;
    clock.start();
    enterTimer("45\r");
    ASSERT_TRUE(waitForSim("refuses 'Ch1.M1_T_zyk_fehler<.mM1_md_timer>'"));
    // The answer ends the check at once (its readback time is 5 s).
    ASSERT_TRUE(linkWaits([&] { return !boxes().isEmpty(); }, 4000));
    EXPECT_LT(clock.elapsed(), 4000);
    const QString box = boxes().first();
    EXPECT_TRUE(box.contains(QLatin1String("Machine M1 (1) refuses"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QLatin1String("the value is outside its limits"))) << box.toStdString();
    EXPECT_EQ(lineVariable(timerOf(1)).toInteger(), 30);
    const auto timers = records(change_log::what::timer);
    ASSERT_EQ(timers.size(), 2u);
    for (const auto& r : timers) {
        EXPECT_EQ(r.taken, std::optional<bool>(false));
        EXPECT_TRUE(r.reported.startsWith(QLatin1String("refused (outOfLimits)"))) << r.reported.toStdString();
    }
}

// A machine that cannot take a command now says so; the other machine takes it.
TEST_F(LineContract, ABusyMachinesRefusalIsNamedInTheBoxAndTheChangeLog) {
    startSim({QStringLiteral("--busy"), QStringLiteral("M1")});
    showOnLine();
    simOutput.clear();
    clearRecords();
    enterTimer("45\r");
    ASSERT_TRUE(waitForSim("is busy: refuses 'Ch1.M1_T_zyk_fehler<.mM1_md_timer>'")) << simOutput.toStdString();
    ASSERT_TRUE(linkWaits([&] { return !boxes().isEmpty(); }, 4000));
    const QString box = boxes().first();
    EXPECT_TRUE(box.contains(QLatin1String("Machine M1 (1) refuses"))) << box.toStdString();
    EXPECT_TRUE(box.contains(QLatin1String("it is busy"))) << box.toStdString();
    EXPECT_EQ(lineVariable(timerOf(1)).toInteger(), 30);
    ASSERT_TRUE(linkWaits([&] { return lineVariable(timerOf(2)).toInteger() == 45; }));
    bool refusedRecorded = false;
    for (const auto& r : records(change_log::what::timer))
        refusedRecorded |= r.taken == std::optional<bool>(false) && r.reported.startsWith(QLatin1String("refused (busy)"));
    EXPECT_TRUE(refusedRecorded);
}

TEST_F(LineContract, ACommandPastItsTimeToLiveIsNeverCarriedOut) {
    commandTtlMs = 300;
    startSim({QStringLiteral("--slow"), QStringLiteral("800")});
    showOnLine();
    ASSERT_TRUE(waitForSim("refuses the stale command"));  // the page's own start-up writes
    simOutput.clear();
    clearRecords();
    enterTimer("45\r");
    ASSERT_TRUE(waitForSim("refuses the stale command"));
    runFor(300);
    EXPECT_EQ(lineVariable(timerOf(1)).toInteger(), 30);
    EXPECT_FALSE(simOutput.contains(QLatin1String("_md_timer> = ")));
    ASSERT_TRUE(linkWaits([&] { return !boxes().isEmpty(); }));
    EXPECT_TRUE(boxes().join('|').contains(QLatin1String("came too late"))) << boxes().join('|').toStdString() << "/" << simOutput.toStdString();
}

TEST_F(LineContract, ALevelPublishedOnTheLineLeavesThePageAsItWas) {
    startSim();
    // Anyone who may publish on the broker: a retained level, and a command for it.
    MachineClient rogue(broker->port(), {}, "rogue");
    rogue.publish(test_broker::lineTopics().stateVariable(ProcessVariable::passwort()), plant_link::encodeValue(Variant(int16_t(5))));
    link = openLink(QStringLiteral("panel-1"));  // no level given: the installation's, 0
    plant_link::installPlantLink(link);
    install();
    Tessaro& page = showSettled();
    EXPECT_EQ(page.state().PasswortStufe, 0);
    EXPECT_FALSE(page.SollwertZahl(7)->isEnabled());
    rogue.publish(test_broker::lineTopics().stateVariable(ProcessVariable::passwort()), plant_link::encodeValue(Variant(int16_t(4))));
    runFor(700);
    touch(page.SollwertZahl(7));
    EXPECT_EQ(page.state().PasswortStufe, 0);
    EXPECT_FALSE(page.state().OkEscAktiv);
}

TEST_F(LineContract, AKilledPanelLeavesItsOfflineStatusThroughItsWill) {
    startSim();
    install();
    writeText(QStringLiteral("Parameter/PlantLink.ini"), QStringLiteral("[Broker]\r\nClientName=panel-k\r\n"));
    MachineClient watcher(broker->port(), QByteArrayLiteral("plant/line1/status/#"), "status-watcher");
    const auto last = [&]() -> QByteArray {
        QByteArray payload;
        for (const auto& [topic, p] : watcher.received())
            if (topic == "plant/line1/status/panel-k") payload = p;
        return payload;
    };
    QProcess panel;
    panel.setProcessChannelMode(QProcess::MergedChannels);
    panel.start(QStringLiteral(TESSARO_PANEL_PROGRAM),
                {QStringLiteral("--root"), dir.path(), QStringLiteral("--link"), broker->address(), QStringLiteral("--level"),
                 QStringLiteral("2")});
    ASSERT_TRUE(panel.waitForStarted(5000));
    ASSERT_TRUE(linkWaits([&] { return last().contains("\"online\":true"); }, 15000)) << panel.readAll().toStdString();
    plant_link::PartyStatus status;
    QString why;
    ASSERT_TRUE(plant_link::decodeStatus(last(), status, why)) << why.toStdString();
    EXPECT_EQ(status.role, QStringLiteral("panel"));
    EXPECT_TRUE(status.start.isValid());
    EXPECT_FALSE(status.version.isEmpty());

    ::kill(static_cast<pid_t>(panel.processId()), SIGKILL);
    panel.waitForFinished(3000);
    // No goodbye: the broker notices the closed socket and publishes the will, retained.
    ASSERT_TRUE(linkWaits([&] { return last().contains("\"online\":false"); }, 15000)) << last().toStdString();
    ASSERT_TRUE(plant_link::decodeStatus(last(), status, why));
    EXPECT_FALSE(status.at.isValid());  // a will does not know when
    MachineClient later(broker->port(), QByteArrayLiteral("plant/line1/status/panel-k"), "later-watcher");
    EXPECT_TRUE(linkWaits([&] { return !later.received().isEmpty() && later.received().last().second.contains("\"online\":false"); }));
}

TEST_F(LineContract, TwoPanelsUnderOneClientNameAreNamedAsSuchOnce) {
    startSim();
    link = openLink(QStringLiteral("same-name"));
    second = openLink(QStringLiteral("same-name"));
    runFor(3000);
    QStringList said = link->reports() + second->reports();
    const auto count = [&](const char* text) { return said.filter(QLatin1String(text)).size(); };
    EXPECT_GE(count("client name 'same-name'"), 1) << said.join('\n').toStdString();
    EXPECT_LE(link->reports().filter(QLatin1String("client name 'same-name'")).size(), 1) << said.join('\n').toStdString();
    EXPECT_LE(second->reports().filter(QLatin1String("client name 'same-name'")).size(), 1) << said.join('\n').toStdString();
    // Once named, they no longer come back at once: each waits its longest retry (200 ms here).
    const int before = link->connections() + second->connections();
    runFor(2000);
    EXPECT_LE(link->connections() + second->connections() - before, 2 * (2000 / 200 + 2));
}

}  // namespace
