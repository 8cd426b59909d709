// The cyclic refresh of the presets page, every 500 ms on a panel, on the built sample
// installation with the embedded process-data server seeded from its simulation file and
// five machines, each reporting the panel's timer:
//   - StatSwitchReadFiveReads, the floor: what a tick cannot do without on a settled file,
//     one stat of "Parameter\Program.ini" (its full name taken once) that finds it unchanged
//     since its value was read, the switch's variable read, and the five machines' timer
//     variables read and compared with the panel's value (a machine that reports the panel's
//     value gets nothing);
//   - CyclicTick: WerteLesen(True) on a shown page (the switch read, the timer read from the
//     INI file, the five machines' timers read and compared);
//   - UnchangedTickRepaints: a tick and the events after it, with the page's paint events
//     counted ("paints" per tick must be 0: nothing changed, so nothing is drawn again).
#include "bench/support/bench_main.h"
#include "bench/support/counted_reports.h"
#include "bench/support/sample_installation.h"
#include "outside/components.h"
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/variable_access.h"
#include "outside/processdata/variable_names.h"
#include "presets/tessaro.h"
#include "outside/files/file_service.h"
#include "tests/support/paint_counter.h"

#include <QCoreApplication>
#include <QFile>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kMachines = 5;

QString designation(int n) { return QStringLiteral("M%1").arg(n); }

// The sample installation and its simulated machine, with five machines.
void setUpInstallation() {
    EmbeddedServer& server = useSampleInstallation();
    server.setVariable(ProcessVariable::maschinenanzahl(), Variant(int16_t{kMachines}));
    // Each of the five machines reports its timer, as the sample's first three do.
    for (int n = 1; n <= kMachines; ++n) {
        server.setVariable(ProcessVariable::maschinenbez(n), Variant(designation(n)));
        server.setVariable(ProcessVariable::manualDowntimeTimer(designation(n)), Variant(int16_t{30}));
    }
}

// A shown page on a panel-sized window, its timer off (the benchmark ticks it), every event
// of the showing processed.
struct ShownPage {
    ShownPage() {
        setUpInstallation();
        window = std::make_unique<QWidget>();
        window->resize(1280, 1024);
        page = new Tessaro(window.get());
        window->show();
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
        page->TimerZyklus.setEnabled(false);
    }
    std::unique_ptr<QWidget> window;
    Tessaro* page = nullptr;
};

void StatSwitchReadFiveReads(benchmark::State& state) {
    setUpInstallation();
    const BenchReports reports;
    VariableAccess& access = sharedVariableAccess();
    QString names[kMachines];
    for (int n = 0; n < kMachines; ++n) names[n] = ProcessVariable::manualDowntimeTimer(designation(n + 1));
    const QString switchName = ProcessVariable::bdeManuellerStillstand();
    const QByteArray file = QFile::encodeName(sharedFileService().ResolveFileName(QStringLiteral("Parameter\\Program.ini")));
    // The timer's value as the file held it when it was read, with the stamp it had then.
    struct stat kept {};
    if (::stat(file.constData(), &kept) != 0) std::abort();
    const Variant value = access.ReadVariable(names[0]);  // what the machines report
    for (auto _ : state) {
        struct stat now {};
        if (::stat(file.constData(), &now) != 0) std::abort();
        if (now.st_ino != kept.st_ino || now.st_size != kept.st_size || now.st_mtim.tv_nsec != kept.st_mtim.tv_nsec ||
            now.st_mtim.tv_sec != kept.st_mtim.tv_sec || now.st_ctim.tv_nsec != kept.st_ctim.tv_nsec)
            std::abort();
        benchmark::DoNotOptimize(access.ReadVariable(switchName).toBoolean());
        int same = 0;
        for (const QString& name : names) same += access.ReadVariable(name) == value ? 1 : 0;
        if (same != kMachines) std::abort();
    }
    reports.put(state);
}
BENCHMARK(StatSwitchReadFiveReads)->Unit(benchmark::kMicrosecond);

void CyclicTick(benchmark::State& state) {
    ShownPage shown;
    const BenchReports reports;
    for (auto _ : state) shown.page->WerteLesen(true);
    reports.put(state);
}
BENCHMARK(CyclicTick)->Unit(benchmark::kMicrosecond);

void UnchangedTickRepaints(benchmark::State& state) {
    ShownPage shown;
    const BenchReports reports;
    shown.page->WerteLesen(true);
    QCoreApplication::processEvents();
    PaintCounter paints(shown.page);
    for (auto _ : state) {
        shown.page->TimerZyklus.tick();
        QCoreApplication::processEvents();
    }
    state.counters["paints"] = benchmark::Counter(static_cast<double>(paints.count), benchmark::Counter::kAvgIterations);
    reports.put(state);
}
BENCHMARK(UnchangedTickRepaints)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, BenchApplication::Widgets); }
