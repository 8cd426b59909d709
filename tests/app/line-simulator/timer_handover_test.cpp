// The timer over a shared broker, with tessaro-line-sim as the machines: an idle panel sends
// no command; a second panel with another timer sets the line once and the first takes it
// over, so that both show one value; a --screenshot run sends nothing. Commands are counted on
// the broker by a client that subscribes to the line's command topics.
#include "outside/mqtt/payload.h"
#include "settings/change_log.h"
#include "tests/app/line-simulator/line_sim_fixture.h"

#include <QDirIterator>
#include <QThread>

using namespace presets_test;

namespace {

class TimerOnTheLine : public LineSim {
protected:
    // Commands on the line since the counter started, by topic.
    QStringList commands() const {
        QStringList topics;
        for (const auto& [topic, payload] : counter->received()) topics << QString::fromUtf8(topic);
        return topics;
    }
    QStringList timerCommands() const {
        QStringList topics;
        for (const QString& t : commands())
            if (t.contains(QLatin1String("md_timer"))) topics << t;
        return topics;
    }
    void countCommands() { counter.emplace(broker->port(), QByteArrayLiteral("plant/line1/cmd/#"), "command-counter"); }
    // The page's own timer running for ms, as on a panel.
    void runPage(int ms) {
        page->TimerZyklus.setEnabled(true);
        MachineClient::waitUntil([] { return false; }, ms);
    }
    // A copy of this installation in `to`, with its own timer.
    void copyInstallation(const QString& to, int timer) {
        QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString relative = QDir(dir.path()).relativeFilePath(from);
            if (relative.startsWith(QLatin1String("Parameter/ChangeLog"))) continue;
            QDir().mkpath(QFileInfo(QDir(to).filePath(relative)).path());
            QFile::copy(from, QDir(to).filePath(relative));
        }
        QFile ini(QDir(to).filePath(QStringLiteral("Parameter/Program.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QStringLiteral("[Project]\r\nManualDowntimeTimerActiv=true\r\nManualDowntimeTimer=%1\r\n"
                                 "ManualDowntimeReasons=false\r\n")
                      .arg(timer)
                      .toUtf8());
    }

    std::optional<MachineClient> counter;
};

TEST_F(TimerOnTheLine, AnIdlePanelWhoseMachinesReportItsValuesSendsNoCommand) {
    startSim();
    countCommands();
    showOnLine();  // the page's timer is 30, as the machines report
    // What its start sends (the library's name, the timer field's own variable) has come by
    // before the idle time is counted; no timer among it.
    ASSERT_TRUE(linkWaits([&] { return commands().contains(QStringLiteral("plant/line1/cmd/var/") + ProcessVariable::sollwertZahl7()); }))
        << commands().join(',').toStdString();
    MachineClient::waitUntil([] { return false; }, 200);
    EXPECT_TRUE(timerCommands().isEmpty()) << timerCommands().join(',').toStdString();
    // The commands of the Show (the library's name, the timer field) may still be on their
    // way to the counter on a loaded machine: let them arrive before counting the idle page.
    MachineClient::waitUntil([] { return false; }, 300);
    counter->clear();
    runPage(2500);  // five ticks
    EXPECT_TRUE(commands().isEmpty()) << commands().join(',').toStdString();
    EXPECT_EQ(page->SollwertZahl(7)->Text().trimmed(), QStringLiteral("30"));
}

TEST_F(TimerOnTheLine, TwoPanelsWithTimersThirtyAndFortySevenAgreeOnOneValueAndEachMachineChangesOnce) {
    startSim();
    showOnLine();  // panel 1: 30, as the machines
    page->TimerZyklus.setEnabled(true);
    MachineClient states(broker->port(), QByteArrayLiteral("plant/line1/state/var/#"), "state-watcher");
    countCommands();

    // Panel 2, a program of its own with its own installation, whose timer is 47.
    QTemporaryDir second;
    copyInstallation(second.path(), 47);
    QProcess panel;
    panel.setProcessChannelMode(QProcess::MergedChannels);
    panel.start(QStringLiteral(TESSARO_PANEL_PROGRAM),
                {QStringLiteral("--root"), second.path(), QStringLiteral("--link"), broker->address(), QStringLiteral("--level"),
                 QStringLiteral("2")});
    ASSERT_TRUE(panel.waitForStarted(5000));
    // Its start hands 47 to both machines; panel 1 takes it over from the line.
    EXPECT_TRUE(linkWaits([&] { return page->SollwertZahl(7)->Text().trimmed() == QStringLiteral("47"); }, 10000))
        << page->SollwertZahl(7)->Text().toStdString();
    // Six more ticks of both panels; TESSARO_TIMER_PANELS_SECONDS runs them longer (the
    // issue's 30 s, say).
    const int seconds = qEnvironmentVariableIntValue("TESSARO_TIMER_PANELS_SECONDS");
    MachineClient::waitUntil([] { return false; }, seconds > 0 ? seconds * 1000 : 3000);
    panel.terminate();
    panel.waitForFinished(5000);

    // Each machine's timer changed once (30 to 47): two timer commands, both from panel 2.
    EXPECT_EQ(timerCommands().size(), 2) << timerCommands().join(',').toStdString();
    for (int n = 1; n <= 2; ++n) {
        QList<QByteArray> values;
        for (const auto& [topic, payload] : states.received())
            if (topic.contains(QStringLiteral("M%1_md_timer").arg(n).toUtf8())) values << payload;
        ASSERT_FALSE(values.isEmpty()) << n;
        int changes = 0;
        for (int i = 1; i < values.size(); ++i) changes += values[i] != values[i - 1] ? 1 : 0;
        EXPECT_LE(changes, 1) << n;
        EXPECT_TRUE(values.last().contains("47")) << values.last().toStdString();
        EXPECT_EQ(lineVariable(timerOf(n)).toInteger(), 47);
    }
    // Both panels show and keep one value; the first one's log says it came from the line.
    EXPECT_TRUE(programIni().contains(QStringLiteral("ManualDowntimeTimer=47\r\n")));
    QFile otherIni(QDir(second.path()).filePath(QStringLiteral("Parameter/Program.ini")));
    ASSERT_TRUE(otherIni.open(QIODevice::ReadOnly));
    EXPECT_TRUE(otherIni.readAll().contains("ManualDowntimeTimer=47\r\n"));
    const auto fromLine = change_log::read(path(QStringLiteral("Parameter/ChangeLog.db")), std::nullopt, change_log::what::timerFromLine);
    ASSERT_EQ(fromLine.size(), 1u);
    EXPECT_EQ(fromLine[0].oldValue, QStringLiteral("30"));
    EXPECT_EQ(fromLine[0].newValue, QStringLiteral("47"));
    EXPECT_EQ(fromLine[0].value, timerOf(fromLine[0].machine));
    const auto handed = change_log::read(QDir(second.path()).filePath(QStringLiteral("Parameter/ChangeLog.db")), std::nullopt,
                                         change_log::what::timerHandover);
    EXPECT_EQ(handed.size(), 2u);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
}

// The machine side stops and starts again with its own default (the seed's 30): its birth
// after the death is a restart, and it gets the panel's timer again; nothing is taken over.
TEST_F(TimerOnTheLine, AMachineSideThatRestartsGetsThePanelsTimerAgain) {
    files.programIni = QStringLiteral("[Project]\r\nManualDowntimeTimerActiv=true\r\nManualDowntimeTimer=45\r\n");
    startSim();
    showOnLine();
    page->TimerZyklus.setEnabled(true);
    for (int n = 1; n <= 2; ++n)
        ASSERT_TRUE(linkWaits([&] { return lineVariable(timerOf(n)).toInteger() == 45; })) << n;

    MachineClient states(broker->port(), QByteArrayLiteral("plant/line1/state/var/#"), "state-watcher");
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(5000));
    MachineClient::waitUntil([] { return false; }, 1000);  // two ticks while it is away
    states.clear();
    simOutput.clear();
    startSim();
    // It comes back with 30 and gets 45 again.
    const auto reported = [&](int n) {
        QList<int> values;
        for (const auto& [topic, payload] : states.received()) {
            if (!topic.contains(QStringLiteral("M%1_md_timer").arg(n).toUtf8())) continue;
            Variant v;
            QString why;
            if (plant_link::decodeValue(payload, v, why)) values << v.toInteger();
        }
        return values;
    };
    for (int n = 1; n <= 2; ++n) {
        EXPECT_TRUE(linkWaits([&] { return reported(n).contains(30); })) << n;
        EXPECT_TRUE(linkWaits([&] { return !reported(n).isEmpty() && reported(n).last() == 45; }))
            << n << ": " << QStringList(QStringList() << [&] {
                   QStringList t;
                   for (int v : reported(n)) t << QString::number(v);
                   return t.join(',');
               }()).join("").toStdString();
    }
    MachineClient::waitUntil([] { return false; }, 1000);
    EXPECT_EQ(page->SollwertZahl(7)->Text().trimmed(), QStringLiteral("45"));
    EXPECT_TRUE(programIni().contains(QStringLiteral("ManualDowntimeTimer=45\r\n")));
    EXPECT_TRUE(change_log::read(path(QStringLiteral("Parameter/ChangeLog.db")), std::nullopt, change_log::what::timerFromLine)
                    .empty());
}

TEST_F(TimerOnTheLine, AScreenshotRunSendsNoCommand) {
    startSim();
    install();
    // A timer other than the machines': a start that may hand over would send it.
    writeText(QStringLiteral("Parameter/Program.ini"),
              QStringLiteral("[Project]\r\nManualDowntimeTimerActiv=true\r\nManualDowntimeTimer=47\r\n"));
    countCommands();
    QProcess panel;
    panel.start(QStringLiteral(TESSARO_PANEL_PROGRAM),
                {QStringLiteral("--root"), dir.path(), QStringLiteral("--link"), broker->address(), QStringLiteral("--screenshot"),
                 path(QStringLiteral("shot.png"))});
    ASSERT_TRUE(panel.waitForFinished(30000));
    EXPECT_EQ(panel.exitCode(), 0) << panel.readAllStandardError().toStdString();
    QThread::msleep(300);
    EXPECT_TRUE(commands().isEmpty()) << commands().join(',').toStdString();
}

}  // namespace
