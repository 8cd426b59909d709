// The presets page on the plant link against tessaro-line-sim, a real process, on a real
// mosquitto broker: what the page shows, the timer and the brand written through the broker,
// a second panel, the broker killed during operation, a machine that ignores the takeover.
#include "outside/mqtt/mqtt_adapters.h"
#include "tests/outside/mqtt/link_fixture.h"
#include "tests/presets/input_fixture.h"

#include <QProcess>

using namespace presets_test;
using test_broker::Broker;
using test_broker::CountedLink;
using test_broker::MachineClient;

namespace {

class LineSim : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        writeBrands({{"BA", "Long brand A", "Company A", "C-100"}, {"BB", "Long brand B", "Company B", "C-200"}});
        writeText(QStringLiteral("Parameter/Simulation.seed"),
                  QStringLiteral("parameter<.aufloesung> = Integer 1280\n"
                                 "Ch-1.param_client<.arabisch> = Boolean false\n"
                                 "Ch-1.intern<.aktuelle_maschine> = Integer 1\n"
                                 "Ch-1.intern<.passwort> = Integer 5\n"
                                 "Ch-1.intern<.ocxname> = String \"\"\n"
                                 "parameter<.maschinenanzahl> = Integer 2\n"
                                 "parameter<.maschinenbez_1> = String M1\n"
                                 "parameter<.maschinenbez_2> = String M2\n"
                                 "parameter<.uhrzeiteingabe> = Boolean true\n"
                                 "parameter<.bde_manueller_stillstand> = Boolean false\n"
                                 "Ch1.M1_T_zyk_fehler<.mM1_md_timer> = Integer 30\n"
                                 "Ch1.M2_T_zyk_fehler<.mM2_md_timer> = Integer 30\n"
                                 "Ch-1.intern_v<.i1_01> = Integer 30\n"
                                 "_pp!b1 = Integer 0\n"
                                 "_pp!b4 = String \"Company A\"\n"
                                 "_pp!b13 = String \"Long brand A\"\n"
                                 "_pp!b14 = String BA\n"
                                 "_pp!b15 = String C-100\n"));
        broker.emplace();
    }

    void TearDown() override {
        InputFixture::TearDown();  // the page goes, and the registry lets go of the link
        second.reset();
        link.reset();
        if (sim.state() != QProcess::NotRunning) {
            sim.terminate();
            if (!sim.waitForFinished(3000)) sim.kill();
            sim.waitForFinished(3000);
        }
        broker.reset();
    }

    void startSim(const QStringList& extra = {}) {
        sim.setProcessChannelMode(QProcess::MergedChannels);
        sim.start(QStringLiteral(TESSARO_LINE_SIM),
                  QStringList{QStringLiteral("--root"), dir.path(), QStringLiteral("--link"), broker->address(),
                              QStringLiteral("--verbose")} +
                      extra);
        ASSERT_TRUE(sim.waitForStarted(5000));
        ASSERT_TRUE(waitForSim("connected to"));
    }
    // Waits until the simulator printed a line holding text (its output since the last wait).
    bool waitForSim(const char* text, int ms = 10000) {
        return MachineClient::waitUntil(
            [&] {
                simOutput += QString::fromUtf8(sim.readAll());
                return simOutput.contains(QLatin1String(text));
            },
            ms);
    }

    std::shared_ptr<plant_link::MqttLink> openLink(const QString& client) {
        auto l = std::make_shared<plant_link::MqttLink>(test_broker::settingsFor(*broker, client));
        // The simulator publishes right after it connected: wait for its last cell.
        EXPECT_TRUE(MachineClient::waitUntil([&] {
            return l->cell(QStringLiteral("_pp"), parseCell(QStringLiteral("b15"))).isEmpty() == false;
        }));
        return l;
    }

    // The page on the plant link, as tessaro-panel --link sets it up.
    Tessaro& showOnLine() {
        link = openLink(QStringLiteral("panel-1"));
        plant_link::installPlantLink(link);
        install();
        return showSettled();
    }

    Variant lineVariable(const QString& name) {
        try {
            return link->readVariable(name);
        } catch (const Failure&) {
            return {};
        }
    }
    bool linkWaits(const std::function<bool()>& c, int ms = 10000) { return MachineClient::waitUntil(c, ms); }

    std::optional<Broker> broker;
    QProcess sim;
    QString simOutput;
    std::shared_ptr<plant_link::MqttLink> link;
    std::shared_ptr<plant_link::MqttLink> second;
};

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
    // What the page wrote at Show has reached the machine (else it is reported as unconfirmed).
    ASSERT_TRUE(linkWaits([&] { return lineVariable(timerOf(2)).toString() == QStringLiteral("30"); }));
    ASSERT_TRUE(waitForSim("Ch1.M2_T_zyk_fehler"));
    broker->stop();
    ASSERT_TRUE(linkWaits([&] { return link->status() == LinkStatus::serverDown; }));
    // The page still shows the last values; a write is refused with the data link's box.
    EXPECT_EQ(brandRows(), QStringList({"BA", "Long brand A", "Company A", "C-100"}));
    touch(page.Schalter(5));
    key(10);
    EXPECT_TRUE(boxes().contains(dataLinkMessage())) << boxes().join('|').toStdString();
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
    // The panel's level is its own: the line keeps the seed's.
    link = openLink(QStringLiteral("watcher"));
    EXPECT_EQ(lineVariable(ProcessVariable::passwort()).toInteger(), 5);
    EXPECT_TRUE(linkWaits([&] { return lineVariable(ProcessVariable::ocxName()).toString() == QStringLiteral("Tessaro"); }));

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
