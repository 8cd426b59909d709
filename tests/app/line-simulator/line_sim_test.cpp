// The presets page on the plant link against tessaro-line-sim, a real process, on a real
// mosquitto broker: what the page shows, the timer and the brand written through the broker,
// a second panel, the broker killed during operation, a machine that ignores the takeover.
#include "tests/app/line-simulator/line_sim_fixture.h"

using namespace presets_test;

namespace {

TEST_F(LineSim, ThePageShowsTheSimulatedLine) {
    startSim();
    Tessaro& page = showOnLine();
    EXPECT_EQ(brandRows(), QStringList({"BA", "Long brand A", "Company A", "C-100"}));
    EXPECT_EQ(brandColours(), QList<int32_t>({kBlack, kBlack, kBlack, kBlack}));
    EXPECT_FALSE(page.Schalter(5)->Zustand());
    EXPECT_EQ(page.SollwertZahl(7)->Text().trimmed(), QStringLiteral("30"));
    EXPECT_EQ(page.state().MaschinenAnzahl, 2);
    // The library's name reached the line as a command and came back as its state.
    EXPECT_TRUE(linkWaits([&] { return lineVariable(ProcessVariable::ocxName()).toString() == QStringLiteral("Tessaro"); }));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
    EXPECT_TRUE(reports().empty()) << procedures().join(',').toStdString();
}

TEST_F(LineSim, TheTimerWrittenWithKeyTenReachesEveryMachineAndComesBackAsTheirState) {
    startSim();
    Tessaro& page = showOnLine();
    touch(page.SollwertZahl(7));
    mask("45\r");
    key(10);
    for (int n = 1; n <= 2; ++n)
        EXPECT_TRUE(linkWaits([&] { return lineVariable(timerOf(n)).toString() == QStringLiteral("45"); })) << n;
    EXPECT_TRUE(programIni().contains(QStringLiteral("ManualDowntimeTimer=45\r\n")));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
}

TEST_F(LineSim, TheBrandInTwoRequestsIsTakenOverAndShownInBlackOnEveryPanel) {
    startSim();
    Tessaro& page = showOnLine();
    second = openLink(QStringLiteral("panel-2"));
    CountedLink other(second, DataLinkItems::brandData());

    touch(page.Sollwert(1));
    pick(2);
    listButton(page.Selection->Ok);
    EXPECT_EQ(brandColours(), QList<int32_t>({kGreen, kGreen, kGreen, kGreen}));
    key(10);
    ASSERT_TRUE(waitForSim("request _pp!b13-b15,b1"));
    const QStringList picked{"BB", "Long brand B", "Company B", "C-200"};
    // The machine took it over and reported it: the page shows it in black ...
    ASSERT_TRUE(linkWaits([&] { return brandRows() == picked; })) << brandRows().join('|').toStdString();
    EXPECT_EQ(brandColours(), QList<int32_t>({kBlack, kBlack, kBlack, kBlack}));
    // ... and so does the other panel, which wrote nothing.
    ASSERT_TRUE(linkWaits([&] {
        return other.data > 0 && other.group(1).array().at({1, 0}).toString() == QStringLiteral("BB");
    }));
    EXPECT_EQ(other.group(0).array().at({0, 0}).toString(), QStringLiteral("Company B"));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
}

TEST_F(LineSim, ABrokerKilledDuringOperationComesBackWithoutACrashAndAWriteMeanwhileIsRefused) {
    startSim();
    Tessaro& page = showOnLine();
    // The machine runs the page's timer already: the page hands nothing over, so nothing is
    // left unconfirmed when the broker goes.
    ASSERT_TRUE(linkWaits([&] { return lineVariable(timerOf(2)).toString() == QStringLiteral("30"); }));
    broker->stop();
    ASSERT_TRUE(linkWaits([&] { return link->status() == LinkStatus::serverDown; }));
    // The page still shows the last values; a write is refused with the data link's box.
    EXPECT_EQ(brandRows(), QStringList({"BA", "Long brand A", "Company A", "C-100"}));
    touch(page.Schalter(5));
    key(10);
    // The box keeps the data link's text and says which value was not sent, and why.
    ASSERT_EQ(boxes().size(), 1) << boxes().join('|').toStdString();
    EXPECT_TRUE(boxes()[0].startsWith(dataLinkMessage() + QLatin1Char('\n'))) << boxes()[0].toStdString();
    EXPECT_TRUE(boxes()[0].contains(QLatin1String("Manual downtime reasons 'True' was not sent"))) << boxes()[0].toStdString();
    clearRecords();

    simOutput.clear();
    broker->start();
    ASSERT_TRUE(linkWaits([&] { return link->status() == LinkStatus::connected; }, 15000));
    ASSERT_TRUE(waitForSim("connected to", 15000));
    settle();
    // The line's values are back and the refused write was not sent later.
    EXPECT_TRUE(linkWaits([&] { return lineVariable(ProcessVariable::bdeManuellerStillstand()) == Variant(false); }));
    settle();
    EXPECT_FALSE(lineVariable(ProcessVariable::bdeManuellerStillstand()).toBoolean());
    EXPECT_FALSE(simOutput.contains(QLatin1String("bde_manueller_stillstand")));
    EXPECT_EQ(brandRows(), QStringList({"BA", "Long brand A", "Company A", "C-100"}));
    // Writing works again.
    touch(page.Sollwert(1));
    pick(2);
    listButton(page.Selection->Ok);
    key(10);
    EXPECT_TRUE(linkWaits([&] { return brandRows() == QStringList({"BB", "Long brand B", "Company B", "C-200"}); }));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
}

TEST_F(LineSim, AMachineThatIgnoresTheTakeoverKeepsReportingItsOwnBrand) {
    startSim({QStringLiteral("--ignore-takeover")});
    Tessaro& page = showOnLine();
    touch(page.Sollwert(1));
    pick(2);
    listButton(page.Selection->Ok);
    key(10);
    ASSERT_TRUE(waitForSim("ignores the takeover command 1"));
    settle();
    // The machine holds the sent brand and reports its own: a new Show shows that.
    EXPECT_EQ(link->cell(QStringLiteral("_pp"), parseCell(QStringLiteral("b14"))).toString(), QStringLiteral("BA"));
    showAgain();
    settle();
    EXPECT_TRUE(linkWaits([&] { return brandRows() == QStringList({"BA", "Long brand A", "Company A", "C-100"}); }))
        << brandRows().join('|').toStdString();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
}

}  // namespace

namespace {

// tessaro-panel --link, as the README's demonstration runs it: the program against the
// simulator on the broker.
TEST_F(LineSim, ThePanelProgramRunsOnTheLink) {
    startSim();
    install();
    QProcess panel;
    const QString shot = path(QStringLiteral("shot.png"));
    panel.start(QStringLiteral(TESSARO_PANEL_PROGRAM),
                {QStringLiteral("--root"), dir.path(), QStringLiteral("--link"), broker->address(), QStringLiteral("--level"),
                 QStringLiteral("2"), QStringLiteral("--screenshot"), shot});
    ASSERT_TRUE(panel.waitForFinished(30000));
    EXPECT_EQ(panel.exitCode(), 0) << panel.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo(shot).size() > 0);
    // The panel's level is its own: nothing of it reached the line. A screenshot run sends
    // nothing to the line, not even the library's name.
    link = openLink(QStringLiteral("watcher"));
    EXPECT_TRUE(link->lineVariable(ProcessVariable::passwort()).isEmpty());
    EXPECT_EQ(lineVariable(ProcessVariable::ocxName()).toString(), QString());

    // A broker that is not there: the panel still starts, says so, and shows what it has.
    broker->stop();
    QProcess alone;
    alone.start(QStringLiteral(TESSARO_PANEL_PROGRAM),
                {QStringLiteral("--root"), dir.path(), QStringLiteral("--link"), broker->address(), QStringLiteral("--screenshot"),
                 shot});
    ASSERT_TRUE(alone.waitForFinished(30000));
    const QString err = QString::fromUtf8(alone.readAllStandardError());
    EXPECT_TRUE(err.contains(QLatin1String("cannot connect"))) << err.toStdString();
}

}  // namespace

namespace {

// A slow machine takes a command late; a machine that is away takes none of its own.
TEST_F(LineSim, ASlowLineAndAMachineAway) {
    startSim({QStringLiteral("--slow"), QStringLiteral("600"), QStringLiteral("--away"), QStringLiteral("M2")});
    Tessaro& page = showOnLine();
    ASSERT_TRUE(linkWaits([&] { return lineVariable(ProcessVariable::ocxName()).toString() == QStringLiteral("Tessaro"); }));
    touch(page.SollwertZahl(7));
    mask("45\r");
    key(10);
    settle();
    EXPECT_EQ(lineVariable(timerOf(1)).toString(), QStringLiteral("30"));  // not yet
    EXPECT_TRUE(linkWaits([&] { return lineVariable(timerOf(1)).toString() == QStringLiteral("45"); }));
    ASSERT_TRUE(waitForSim("is away: 'Ch1.M2_T_zyk_fehler<.mM2_md_timer>' stays"));
    EXPECT_EQ(lineVariable(timerOf(2)).toInteger(), 30);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
}

}  // namespace
