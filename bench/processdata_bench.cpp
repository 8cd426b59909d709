// ReadVariable and WriteVariable on the embedded server must stay at or under a microsecond:
// the cyclic read every 500 ms and the panel's other pages call them freely. The server holds
// as many variables as a panel's machine context has; GetData, SendData and the delivery of
// OnNewData are measured beside them for comparison.
#include "bench/support/bench_main.h"
#include "outside/processdata/data_link.h"
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/variable_access.h"
#include "outside/processdata/variable_names.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

EmbeddedServer& seeded() {
    EmbeddedServer& s = embeddedServer();
    s.reset();
    for (int n = 1; n <= 5; ++n) {
        const QString bez = QStringLiteral("M%1").arg(n);
        s.setVariable(ProcessVariable::maschinenbez(n), bez);
        s.setVariable(ProcessVariable::manualDowntimeTimer(bez), int16_t(10));
    }
    for (int i = 0; i < 200; ++i) s.setVariable(QStringLiteral("parameter<.p%1>").arg(i), int32_t(i));
    s.setVariable(ProcessVariable::passwort(), int16_t(3));
    s.setVariable(ProcessVariable::bdeManuellerStillstand(), false);
    s.seedFromText(QStringLiteral("_pp!b4 = String Acme\n_pp!b13 = String Lang\n_pp!b14 = String Kurz\n"
                                  "_pp!b15 = String C-1\n_pp!b16 = Integer 0\n"));
    return s;
}

void ReadVariableInteger(benchmark::State& state) {
    seeded();
    auto access = makeEmbeddedVariableAccess();
    const QString name = ProcessVariable::passwort();
    for (auto _ : state) benchmark::DoNotOptimize(access->ReadVariable(name));
}
BENCHMARK(ReadVariableInteger);

void ReadVariableString(benchmark::State& state) {
    seeded();
    auto access = makeEmbeddedVariableAccess();
    const QString name = ProcessVariable::maschinenbez(3);
    for (auto _ : state) benchmark::DoNotOptimize(access->ReadVariable(name));
}
BENCHMARK(ReadVariableString);

// With the name built on each call, as the library's callers do.
void ReadVariableBuiltName(benchmark::State& state) {
    seeded();
    auto access = makeEmbeddedVariableAccess();
    for (auto _ : state) benchmark::DoNotOptimize(access->ReadVariable(ProcessVariable::maschinenbez(3)));
}
BENCHMARK(ReadVariableBuiltName);

void WriteVariableBoolean(benchmark::State& state) {
    seeded();
    auto access = makeEmbeddedVariableAccess();
    const QString name = ProcessVariable::bdeManuellerStillstand();
    Variant value = true;
    for (auto _ : state) access->WriteVariable(name, value);
}
BENCHMARK(WriteVariableBoolean);

void WriteVariableString(benchmark::State& state) {
    seeded();
    auto access = makeEmbeddedVariableAccess();
    const QString name = ProcessVariable::ocxName();
    Variant value = QStringLiteral("Tessaro");
    for (auto _ : state) access->WriteVariable(name, value);
}
BENCHMARK(WriteVariableString);

void GetDataBrandGroup(benchmark::State& state) {
    seeded();
    auto link = makeEmbeddedDataLink();
    link->Connect(DataLinkItems::brandData(), 0, 5000);
    QCoreApplication::processEvents();
    Variant reply;
    for (auto _ : state) {
        link->GetData(1, reply, -1, 1, 0);
        benchmark::DoNotOptimize(reply);
    }
}
BENCHMARK(GetDataBrandGroup);

// Both write requests of a brand change and the one OnNewData that they cause.
void SendBrandAndDeliver(benchmark::State& state) {
    EmbeddedServer& s = seeded();
    auto link = makeEmbeddedDataLink();
    int events = 0;
    link->OnNewData.connect([&] { ++events; });
    link->Connect(DataLinkItems::brandData(), 0, 5000);
    auto writer = makeEmbeddedDataLink();
    int n = 0;
    for (auto _ : state) {
        const QString text = (++n & 1) ? QStringLiteral("A") : QStringLiteral("B");
        Variant company = VariantArray::ofValues({text, int16_t(2)});
        Variant brand = VariantArray::ofValues({text, text, text, int16_t(1)});
        writer->SendData(DataLinkItems::companyRequest(), company, 5000);
        writer->SendData(DataLinkItems::brandRequest(), brand, 5000);
        QCoreApplication::processEvents();
    }
    state.counters["events"] = benchmark::Counter(events, benchmark::Counter::kAvgIterations);
    s.reset();
}
BENCHMARK(SendBrandAndDeliver);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, BenchApplication::Core); }
