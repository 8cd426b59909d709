// The cyclic refresh of the presets page, every 500 ms on a panel, on the built sample
// installation with the embedded process-data server seeded from its simulation file and
// five machines:
//   - IniReadPlusFiveWrites, the floor: what a tick cannot do without, a bare open, read and
//     close of "Parameter\Program.ini" (its full name taken once), the timer's value found in
//     the bytes, and that value written to the five machines' timer variables;
//   - CyclicTick: WerteLesen(True) on a shown page (the switch read, the timer field set, the
//     five writes);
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

#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kMachines = 5;

QString designation(int n) { return QStringLiteral("M%1").arg(n); }

// The sample installation and its simulated machine, with five machines.
void setUpInstallation() {
    EmbeddedServer& server = useSampleInstallation();
    server.setVariable(ProcessVariable::maschinenanzahl(), Variant(int16_t{kMachines}));
    for (int n = 1; n <= kMachines; ++n)
        server.setVariable(ProcessVariable::maschinenbez(n), Variant(designation(n)));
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

void IniReadPlusFiveWrites(benchmark::State& state) {
    setUpInstallation();
    const BenchReports reports;
    VariableAccess& access = sharedVariableAccess();
    QString names[kMachines];
    for (int n = 0; n < kMachines; ++n) names[n] = ProcessVariable::manualDowntimeTimer(designation(n + 1));
    const QByteArray file = QFile::encodeName(sharedFileService().ResolveFileName(QStringLiteral("Parameter\\Program.ini")));
    static const char key[] = "\nManualDowntimeTimer=";
    char bytes[16384];
    for (auto _ : state) {
        const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) std::abort();
        const ssize_t n = ::read(fd, bytes, sizeof bytes);
        ::close(fd);
        if (n <= 0) std::abort();
        const char* at = static_cast<const char*>(memmem(bytes, static_cast<std::size_t>(n), key, sizeof key - 1));
        if (!at) std::abort();
        const char* begin = at + sizeof key - 1;
        const char* end = begin;
        while (end < bytes + n && *end != '\r' && *end != '\n') ++end;
        Variant value(QString::fromLatin1(begin, end - begin));
        for (const QString& name : names) access.WriteVariable(name, value);
    }
    reports.put(state);
}
BENCHMARK(IniReadPlusFiveWrites)->Unit(benchmark::kMicrosecond);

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
