// The plant link against a real mosquitto broker and tessaro-line-sim, both started here:
//   - ReadVariable from the retained values beside the embedded server's (goal: within 2×);
//   - a write on one panel to OnNewData on another through the broker on loopback, median
//     and 99th percentile (goal: the 99th within one display frame, 16 ms), alone and with
//     fifty more panels of five machines each on the same broker, each writing its machines'
//     timers every 500 ms as the cyclic refresh does; with the machine side's answer to the
//     writer beside it (the write to its answer, median and 99th percentile).
#include "bench/support/bench_main.h"
#include "outside/mqtt/mqtt_adapters.h"
#include "outside/mqtt/mqtt_link.h"
#include "outside/mqtt/payload.h"
#include "outside/processdata/data_link.h"
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/line_parties.h"
#include "outside/processdata/variable_access.h"
#include "outside/processdata/variable_names.h"
#include "tests/outside/mqtt/broker.h"
#include "tests/outside/mqtt/machine_client.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <mosquitto.h>

#include <algorithm>
#include <memory>
#include <vector>

using test_broker::Broker;
using test_broker::MachineClient;

namespace {

QString seedText() {
    QString seed;
    for (int n = 1; n <= 5; ++n) {
        seed += QStringLiteral("parameter<.maschinenbez_%1> = String M%1\n").arg(n);
        seed += QStringLiteral("Ch1.M%1_T_zyk_fehler<.mM%1_md_timer> = Integer 10\n").arg(n);
    }
    for (int i = 0; i < 200; ++i) seed += QStringLiteral("parameter<.p%1> = Long %1\n").arg(i);
    seed += QStringLiteral("Ch-1.intern<.passwort> = Integer 3\nparameter<.bde_manueller_stillstand> = Boolean false\n"
                           "_pp!b4 = String Acme\n_pp!b13 = String Lang\n_pp!b14 = String Kurz\n_pp!b15 = String C-1\n"
                           "_pp!b20 = Long 0\n");
    return seed;
}

// The broker, the simulator on line bench/line0 and an installation for it.
struct Line {
    Broker broker;
    QTemporaryDir root;
    QProcess sim;

    Line() {
        QDir(root.path()).mkpath(QStringLiteral("Parameter"));
        QFile seed(QDir(root.path()).filePath(QStringLiteral("Parameter/Simulation.seed")));
        seed.open(QIODevice::WriteOnly);
        seed.write(seedText().toUtf8());
        seed.close();
        sim.start(QStringLiteral(TESSARO_LINE_SIM),
                  {QStringLiteral("--root"), root.path(), QStringLiteral("--link"), broker.address(QStringLiteral("bench/line0"))});
        sim.waitForStarted();
        QByteArray out;
        MachineClient::waitUntil([&] {
            sim.waitForReadyRead(10);
            out += sim.readAll();
            return out.contains("playing");
        });
        QThread::msleep(300);  // its retained values reach the broker
    }
    ~Line() {
        sim.kill();
        sim.waitForFinished();
    }
    std::shared_ptr<plant_link::MqttLink> panel(const QString& client, const QString& root = QStringLiteral("bench/line0")) {
        plant_link::LinkSettings s;
        QString why;
        plant_link::parseLinkAddress(broker.address(root), s, why);
        s.client = client;
        return std::make_shared<plant_link::MqttLink>(s);
    }
};

Line* theLine = nullptr;
Line& line() {
    if (!theLine) theLine = new Line;
    return *theLine;
}

// The machines of the fifty other lines: every variable command comes back as its state
// (unanswered: the crowd's panels wait for no answer).
class Echo {
public:
    explicit Echo(int port) {
        mosq_ = mosquitto_new("bench-echo", true, nullptr);
        mosquitto_connect_callback_set(mosq_, [](mosquitto* m, void*, int) {
            mosquitto_subscribe(m, nullptr, "bench/+/cmd/var/#", 1);
        });
        mosquitto_message_callback_set(mosq_, [](mosquitto* m, void*, const mosquitto_message* msg) {
            QByteArray topic(msg->topic);
            topic.replace("/cmd/var/", "/state/var/");
            mosquitto_publish(m, nullptr, topic.constData(), msg->payloadlen, msg->payload, 1, true);
        });
        mosquitto_connect(mosq_, "127.0.0.1", port, 30);
        // The machine side of each line says that it is online (the panels write only then).
        for (int i = 1; i <= 50; ++i) {
            const QByteArray topic = QByteArrayLiteral("bench/line") + QByteArray::number(i) + "/status/bench-echo";
            const QByteArray status = R"({"online":true,"role":"machine","client":"bench-echo","start":"2027-01-01T00:00:00Z","run":"1"})";
            mosquitto_publish(mosq_, nullptr, topic.constData(), static_cast<int>(status.size()), status.constData(), 1, true);
        }
        mosquitto_loop_start(mosq_);
    }
    ~Echo() {
        mosquitto_disconnect(mosq_);
        mosquitto_loop_stop(mosq_, false);
        mosquitto_destroy(mosq_);
    }

private:
    mosquitto* mosq_;
};

// Fifty panels on lines bench/line1 … 50, each handing its five machines the timer every
// 500 ms, as the page's cyclic refresh does.
struct Crowd {
    Echo echo{line().broker.port()};
    std::vector<std::shared_ptr<plant_link::MqttLink>> panels;
    QTimer tick;
    int16_t value = 0;
    Crowd() {
        for (int i = 1; i <= 50; ++i) panels.push_back(line().panel(QStringLiteral("crowd-%1").arg(i), QStringLiteral("bench/line%1").arg(i)));
        QObject::connect(&tick, &QTimer::timeout, [this] {
            ++value;
            for (auto& p : panels)
                for (int n = 1; n <= 5; ++n) {
                    try {
                        p->writeVariable(ProcessVariable::manualDowntimeTimer(QStringLiteral("M%1").arg(n)), Variant(value));
                    } catch (const Failure&) {
                    }
                }
        });
        tick.start(500);
    }
};

void seedEmbedded() {
    EmbeddedServer& s = embeddedServer();
    s.reset();
    s.seedFromText(seedText());
}

void EmbeddedReadVariableInteger(benchmark::State& state) {
    seedEmbedded();
    auto access = makeEmbeddedVariableAccess();
    const QString name = ProcessVariable::passwort();
    for (auto _ : state) benchmark::DoNotOptimize(access->ReadVariable(name));
}
BENCHMARK(EmbeddedReadVariableInteger);

void PlantLinkReadVariableInteger(benchmark::State& state) {
    auto link = line().panel(QStringLiteral("reader"));
    auto access = plant_link::makeMqttVariableAccess(link);
    const QString name = ProcessVariable::passwort();
    if (access->ReadVariable(name).toInteger() != 3) state.SkipWithError("the retained values are missing");
    for (auto _ : state) benchmark::DoNotOptimize(access->ReadVariable(name));
}
BENCHMARK(PlantLinkReadVariableInteger);

void EmbeddedReadVariableString(benchmark::State& state) {
    seedEmbedded();
    auto access = makeEmbeddedVariableAccess();
    const QString name = ProcessVariable::maschinenbez(3);
    for (auto _ : state) benchmark::DoNotOptimize(access->ReadVariable(name));
}
BENCHMARK(EmbeddedReadVariableString);

void PlantLinkReadVariableString(benchmark::State& state) {
    auto link = line().panel(QStringLiteral("reader"));
    auto access = plant_link::makeMqttVariableAccess(link);
    const QString name = ProcessVariable::maschinenbez(3);
    for (auto _ : state) benchmark::DoNotOptimize(access->ReadVariable(name));
}
BENCHMARK(PlantLinkReadVariableString);

// What a write costs the user-interface thread: the command queued for the connection
// thread, never a wait for the network (a line without machines: nobody answers).
void EmbeddedWriteVariableBoolean(benchmark::State& state) {
    seedEmbedded();
    auto access = makeEmbeddedVariableAccess();
    const QString name = ProcessVariable::bdeManuellerStillstand();
    Variant value = true;
    for (auto _ : state) access->WriteVariable(name, value);
}
BENCHMARK(EmbeddedWriteVariableBoolean);

void PlantLinkWriteVariableBoolean(benchmark::State& state) {
    auto link = line().panel(QStringLiteral("writer"), QStringLiteral("bench/quiet"));
    auto access = plant_link::makeMqttVariableAccess(link);
    const QString name = ProcessVariable::bdeManuellerStillstand();
    Variant value = true;
    int n = 0;
    for (auto _ : state) {
        access->WriteVariable(name, value);
        // Let the connection thread catch up now and then, as a panel's event loop would.
        if (++n % 1000 == 0) {
            state.PauseTiming();
            QThread::msleep(5);
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(PlantLinkWriteVariableBoolean)->Iterations(100000);

// One SendData on panel A, carried out by the simulated machine, to OnNewData on panel B.
void measureLatency(benchmark::State& state, bool crowded) {
    std::unique_ptr<Crowd> crowd;
    if (crowded) {
        crowd = std::make_unique<Crowd>();
        MachineClient::waitUntil([] { return false; }, 1000);  // the crowd is under way
    }
    auto a = line().panel(QStringLiteral("panel-a"));
    auto b = line().panel(QStringLiteral("panel-b"));
    auto writer = plant_link::makeMqttDataLink(a);
    auto watcher = plant_link::makeMqttDataLink(b);
    int news = 0;
    watcher->OnNewData.connect([&] { ++news; });
    watcher->Connect(QStringLiteral("_pp!b20"), 0, 5000);
    QCoreApplication::processEvents();
    int32_t value = static_cast<int32_t>(QDateTime::currentMSecsSinceEpoch() % 100000) * 1000;
    std::vector<double> ms, answerMs;
    // The machine side's answer to the writer (line_parties.h), beside the state on the other panel.
    const auto answered = [&] {
        const auto reply = a->parties()->answerToRequest(QStringLiteral("_pp!b20"));
        return reply && reply->result != CommandAnswer::Result::Pending;
    };
    for (auto _ : state) {
        ++value;
        Variant values(VariantArray::ofValues({Variant(value)}));
        const int before = news;
        QElapsedTimer t;
        t.start();
        writer->SendData(QStringLiteral("_pp!b20"), values, 5000);
        Variant got;
        double answer = -1;
        while (true) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (answer < 0 && answered()) answer = static_cast<double>(t.nsecsElapsed()) / 1e6;
            if (news != before) {
                watcher->GetData(0, got, -1, 1, 0);
                if (got.array().at({0, 0}) == Variant(value) && answer >= 0) break;
            }
            if (t.elapsed() > 5000) {
                state.SkipWithError("no answer and OnNewData within 5 s");
                return;
            }
        }
        const double elapsed = static_cast<double>(t.nsecsElapsed()) / 1e6;
        ms.push_back(elapsed);
        answerMs.push_back(answer);
        state.SetIterationTime(elapsed / 1e3);
    }
    std::sort(ms.begin(), ms.end());
    std::sort(answerMs.begin(), answerMs.end());
    const auto at = [&](const std::vector<double>& v, double q) {
        return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
    };
    state.counters["median_ms"] = at(ms, 0.5);
    state.counters["p99_ms"] = at(ms, 0.99);
    state.counters["max_ms"] = ms.back();
    state.counters["answer_median_ms"] = at(answerMs, 0.5);
    state.counters["answer_p99_ms"] = at(answerMs, 0.99);
}

void PanelToPanelLatency(benchmark::State& state) { measureLatency(state, false); }
BENCHMARK(PanelToPanelLatency)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMillisecond);

void PanelToPanelLatencyFiftyMorePanels(benchmark::State& state) { measureLatency(state, true); }
BENCHMARK(PanelToPanelLatencyFiftyMorePanels)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int status = runBenchmarks(argc, argv, BenchApplication::Core);
    delete theLine;
    return status;
}
