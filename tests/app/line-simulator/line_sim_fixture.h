#pragma once
// The presets page on the plant link against tessaro-line-sim, a real process, on a real
// mosquitto broker that the fixture starts on a free port.
#include "outside/mqtt/mqtt_adapters.h"
#include "tests/outside/mqtt/link_fixture.h"
#include "tests/presets/input_fixture.h"

#include <QProcess>

namespace presets_test {

using test_broker::Broker;
using test_broker::CountedLink;
using test_broker::MachineClient;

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
        plant_link::LinkSettings settings = test_broker::settingsFor(*broker, client);
        settings.commandTtlMs = commandTtlMs;
        auto l = std::make_shared<plant_link::MqttLink>(settings);
        // The simulator publishes right after it connected: wait for its last cell.
        EXPECT_TRUE(MachineClient::waitUntil([&] {
            return l->cell(QStringLiteral("_pp"), parseCell(QStringLiteral("b15"))).isEmpty() == false;
        }));
        return l;
    }

    // The page on the plant link, as tessaro-panel --link sets it up.
    // level: the operator's, the panel's own as tessaro-panel --level sets it; -1: none given.
    Tessaro& showOnLine(int level = 5) {
        link = openLink(QStringLiteral("panel-1"));
        if (level >= 0) link->setLocalVariable(ProcessVariable::passwort(), Variant(int16_t(level)));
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
    int commandTtlMs = 5000;  // of the links that openLink opens
    QProcess sim;
    QString simOutput;
    std::shared_ptr<plant_link::MqttLink> link;
    std::shared_ptr<plant_link::MqttLink> second;
};

}  // namespace presets_test
