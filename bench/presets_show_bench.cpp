// Showing the presets page up to its first painted frame, at 800 x 600, 1024 x 768 and
// 1280 x 1024 pixels, on the built sample installation with the embedded process-data server
// seeded from its simulation file (operator at level 5, so that every footer key gets its
// picture). Each case's time is the time until the first painted frame; after it the window
// is grabbed into an image (QWidget::grab paints it once more), and the counter "grabbed"
// gives the time shown, painted and grabbed:
//   - ShowPresetsPage: the window holding a created page is shown (the page runs its Show:
//     INI file, definitions database, values, frame, footer pictures, data link, timer), the
//     events are processed until the page has painted, then the window is grabbed;
//   - ShowPresetsPageDecodingPictures: the same with the picture loader's cache emptied before
//     each Show, so that the footer pictures are decoded again, as on the first Show;
//   - ShowEmptyWidget, the floor: a window holding an empty widget of the same size that
//     paints its background, shown until painted and grabbed;
//   - CreateAndShowPresetsPage: the page created and its window shown until painted, the
//     whole of what an operator waits for; floor CreateAndShowEmptyWidget, the empty widget
//     created and shown the same way.
// Destroying the window is outside the measured time; in ShowPresetsPage, creating the page
// is too. (A replay of the page's recorded painting into an image is no floor: it costs as
// much as Show, since it lays every text out again and fills the whole image.)
// The allocator runs with glibc's own thresholds unless TESSARO_BENCH_MALLOC=fixed (see
// bench/support/bench_main.cpp), as the panel program runs.
#include "bench/support/bench_main.h"
#include "bench/support/counted_reports.h"
#include "bench/support/sample_installation.h"
#include "widgets/host/picture_loader.h"
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/variable_names.h"
#include "presets/tessaro.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

QSize panelSize(int width) {
    switch (width) {
    case 800: return {800, 600};
    case 1024: return {1024, 768};
    default: return {1280, 1024};
    }
}

// Notes the first paint of the widget it watches.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

void setUpInstallation(int width) {
    EmbeddedServer& server = useSampleInstallation();
    server.setVariable(ProcessVariable::passwort(), Variant(int16_t{5}));
    server.setVariable(ProcessVariable::aufloesung(), Variant(int16_t(width)));
}

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// Shows the window, processes events until `watched` has painted, and grabs the window; the
// seconds until painted, and until grabbed.
struct Shown {
    double painted;
    double grabbed;
};
Shown showUntilPaintedAndGrab(QWidget& window, QWidget& watched) {
    PaintWatch watch;
    watched.installEventFilter(&watch);
    const auto start = Clock::now();
    window.show();
    while (!watch.painted) QCoreApplication::processEvents(QEventLoop::AllEvents);
    const auto painted = Clock::now();
    const QPixmap pixels = window.grab();
    const auto end = Clock::now();
    benchmark::DoNotOptimize(pixels.cacheKey());
    watched.removeEventFilter(&watch);
    return {seconds(start, painted), seconds(start, end)};
}

// The floors come first, so that they run before the page has been shown in this process:
// with glibc's thresholds, showing the page at 1280 leaves the allocator giving the window's
// pixel memory back to the system and taking it again on the next window (page faults on
// every show), which made the empty widget at 1280 cost 2 to 4 ms after the page against
// 0.17 ms before it.
void showEmptyWidget(benchmark::State& state, bool withCreation) {
    const int width = static_cast<int>(state.range(0));
    double grabbed = 0;
    for (auto _ : state) {
        const auto created = Clock::now();
        auto window = std::make_unique<QWidget>();
        window->resize(panelSize(width));
        auto* empty = new QWidget(window.get());
        empty->setGeometry(QRect(QPoint(), panelSize(width)));
        empty->setAutoFillBackground(true);
        const double before = withCreation ? seconds(created, Clock::now()) : 0.0;
        const Shown shown = showUntilPaintedAndGrab(*window, *empty);
        state.SetIterationTime(before + shown.painted);
        grabbed += before + shown.grabbed;
        window.reset();
    }
    state.counters["grabbed"] = benchmark::Counter(grabbed, benchmark::Counter::kAvgIterations);
}
void ShowEmptyWidget(benchmark::State& state) { showEmptyWidget(state, false); }
BENCHMARK(ShowEmptyWidget)->Arg(800)->Arg(1024)->Arg(1280)->UseManualTime()->Unit(benchmark::kMillisecond);
void CreateAndShowEmptyWidget(benchmark::State& state) { showEmptyWidget(state, true); }
BENCHMARK(CreateAndShowEmptyWidget)->Arg(800)->Arg(1024)->Arg(1280)->UseManualTime()->Unit(benchmark::kMillisecond);


// The page created and shown once per iteration; with `decodePictures` the picture cache is
// emptied first (not measured), as on the first Show after the panel program started.
void showPage(benchmark::State& state, bool decodePictures, bool withCreation = false) {
    const int width = static_cast<int>(state.range(0));
    setUpInstallation(width);
    const BenchReports reports;
    double grabbed = 0;
    for (auto _ : state) {
        const auto created = Clock::now();
        auto window = std::make_unique<QWidget>();
        window->resize(panelSize(width));
        auto* page = new Tessaro(window.get());
        if (decodePictures) clearPictureCache();
        const double before = withCreation ? seconds(created, Clock::now()) : 0.0;
        const Shown shown = showUntilPaintedAndGrab(*window, *page);
        state.SetIterationTime(before + shown.painted);
        grabbed += before + shown.grabbed;
        window.reset();
    }
    reports.put(state);
    state.counters["grabbed"] = benchmark::Counter(grabbed, benchmark::Counter::kAvgIterations);
}

void ShowPresetsPage(benchmark::State& state) { showPage(state, false); }
BENCHMARK(ShowPresetsPage)->Arg(800)->Arg(1024)->Arg(1280)->UseManualTime()->Unit(benchmark::kMillisecond);

void CreateAndShowPresetsPage(benchmark::State& state) { showPage(state, false, true); }
BENCHMARK(CreateAndShowPresetsPage)->Arg(800)->Arg(1024)->Arg(1280)->UseManualTime()->Unit(benchmark::kMillisecond);

void ShowPresetsPageDecodingPictures(benchmark::State& state) { showPage(state, true); }
BENCHMARK(ShowPresetsPageDecodingPictures)->Arg(1280)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, BenchApplication::Widgets); }
