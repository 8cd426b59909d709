// Showing the presets page up to its first painted frame, at 1280 x 1024 pixels, on the built
// sample installation with the embedded process-data server seeded from its simulation file
// (operator at level 5, so that every footer key gets its picture):
//   - ShowPresetsPage: the window holding a created page is shown (the page runs its Show:
//     INI file, definitions database, values, frame, footer pictures, data link, timer) and
//     the events are processed until the page has painted;
//   - ShowPresetsPageDecodingPictures: the same with the picture loader's cache emptied before
//     each Show, so that the eleven footer pictures are decoded again, as on the first Show;
//   - ShowEmptyWidget, the floor: the same for a window holding an empty widget of the same
//     size that paints its background.
// Creating the page and destroying the window are outside the measured time.
#include "bench/support/bench_main.h"
#include "bench/support/counted_reports.h"
#include "bench/support/sample_installation.h"
#include "outside/host/picture_loader.h"
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/variable_names.h"
#include "presets/tessaro.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

// Notes the first paint of the widget it watches.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

void setUpInstallation() {
    useSampleInstallation().setVariable(ProcessVariable::passwort(), Variant(int16_t{5}));
}

// Shows the window and processes events until `watched` has painted; the seconds it took.
double showUntilPainted(QWidget& window, QWidget& watched) {
    PaintWatch watch;
    watched.installEventFilter(&watch);
    const auto start = std::chrono::steady_clock::now();
    window.show();
    while (!watch.painted) QCoreApplication::processEvents(QEventLoop::AllEvents);
    const auto end = std::chrono::steady_clock::now();
    watched.removeEventFilter(&watch);
    return std::chrono::duration<double>(end - start).count();
}

// The page created and shown once per iteration; with `decodePictures` the picture cache is
// emptied first (not measured), as on the first Show after the panel program started.
void showPage(benchmark::State& state, bool decodePictures) {
    setUpInstallation();
    for (auto _ : state) {
        auto window = std::make_unique<QWidget>();
        window->resize(1280, 1024);
        auto* page = new Tessaro(window.get());
        if (decodePictures) clearPictureCache();
        state.SetIterationTime(showUntilPainted(*window, *page));
        window.reset();
    }
    state.counters["reports"] = reportsSoFar();
}

void ShowPresetsPage(benchmark::State& state) { showPage(state, false); }
BENCHMARK(ShowPresetsPage)->UseManualTime()->Unit(benchmark::kMillisecond);

void ShowPresetsPageDecodingPictures(benchmark::State& state) { showPage(state, true); }
BENCHMARK(ShowPresetsPageDecodingPictures)->UseManualTime()->Unit(benchmark::kMillisecond);

void ShowEmptyWidget(benchmark::State& state) {
    for (auto _ : state) {
        auto window = std::make_unique<QWidget>();
        window->resize(1280, 1024);
        auto* empty = new QWidget(window.get());
        empty->setGeometry(0, 0, 1280, 1024);
        empty->setAutoFillBackground(true);
        state.SetIterationTime(showUntilPainted(*window, *empty));
        window.reset();
    }
}
BENCHMARK(ShowEmptyWidget)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, BenchApplication::Widgets); }
