// Showing the presets page up to its first painted frame, at 800 x 600, 1024 x 768 and
// 1280 x 1024 pixels, on the built sample installation with the embedded process-data server
// seeded from its simulation file (operator at level 5, so that every footer key gets its
// picture). As in tessaro-panel (PanelWindow::showPanel), the window of the panel's size is
// shown and painted first, outside the measured time, with the page hidden in it; then the
// page is shown into the window's backing store, which exists by then. Each case's time is
// the time until the first painted frame; after it the window is grabbed into an image
// (QWidget::grab paints it once more), and the counter "grabbed" gives the time shown,
// painted and grabbed; "faults" counts the page faults until painted:
//   - ShowPresetsPage: the page, created in the hidden state, is shown (it runs its Show:
//     INI file, definitions database, values, frame, footer pictures, data link, timer), the
//     events are processed until the page has painted, then the window is grabbed;
//   - ShowPresetsPageDecodingPictures: the same with the picture loader's cache emptied before
//     each Show, so that the footer pictures are decoded again, as on the first Show;
//   - ShowEmptyWidget, the floor: an empty widget of the page's size that paints its
//     background, created hidden in the same window and shown the same way, into the same
//     backing store;
//   - CreateAndShowPresetsPage: the page created in the shown window and shown until painted,
//     the whole of what an operator waits for; floor CreateAndShowEmptyWidget, the empty
//     widget created and shown the same way.
// Creating and showing the window and destroying it are outside the measured time; in
// ShowPresetsPage, creating the page is too. (A replay of the page's recorded painting into
// an image is no floor: it costs as much as Show, since it lays every text out again and
// fills the whole image.)
// Both sides paint into a backing store that the window took before the measured part: a
// window shown afresh in each iteration made the floor's time depend on glibc's allocation
// thresholds, which the page's own allocations move (the window's pixel memory mapped afresh,
// a page fault per 4 KiB, in some cases and not in others: the empty widget at 1024 cost
// 0.94 ms when it faulted and 0.03 ms at 800 when it did not), whereas the panel shows the
// page into a window already painted.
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
#include <QPalette>
#include <QPixmap>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

#include <sys/resource.h>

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

// The window of the panel's size, grey as PanelWindow paints it, shown and painted.
std::unique_ptr<QWidget> shownWindow(int width) {
    auto window = std::make_unique<QWidget>();
    window->setFixedSize(panelSize(width));
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    PaintWatch watch;
    window->installEventFilter(&watch);
    window->show();
    while (!watch.painted) QCoreApplication::processEvents(QEventLoop::AllEvents);
    window->removeEventFilter(&watch);
    return window;
}

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// One case's sums over its iterations, put into the counters at the end.
struct Sums {
    double grabbed = 0;
    long faults = 0;
    void put(benchmark::State& state) const {
        state.counters["grabbed"] = benchmark::Counter(grabbed, benchmark::Counter::kAvgIterations);
        state.counters["faults"] = benchmark::Counter(double(faults), benchmark::Counter::kAvgIterations);
    }
};

// Measures `create` (when given) and showing the widget it returns, or `hidden`, in the shown
// `window` until it has painted; then grabs the window. Sets the iteration's time.
void measureShow(benchmark::State& state, QWidget& window, QWidget* hidden, const std::function<QWidget*()>& create,
                 Sums& sums) {
    PaintWatch watch;
    const long faultsBefore = minorFaults();
    const auto start = Clock::now();
    QWidget* shown = create ? create() : hidden;
    shown->installEventFilter(&watch);
    shown->show();
    while (!watch.painted) QCoreApplication::processEvents(QEventLoop::AllEvents);
    const auto painted = Clock::now();
    sums.faults += minorFaults() - faultsBefore;
    const QPixmap pixels = window.grab();
    const auto end = Clock::now();
    benchmark::DoNotOptimize(pixels.cacheKey());
    shown->removeEventFilter(&watch);
    state.SetIterationTime(seconds(start, painted));
    sums.grabbed += seconds(start, end);
}

QWidget* emptyWidget(QWidget& window) {
    auto* empty = new QWidget(&window);
    empty->setGeometry(QRect(QPoint(), window.size()));
    empty->setAutoFillBackground(true);
    empty->hide();
    return empty;
}

Tessaro* hiddenPage(QWidget& window) {
    auto* page = new Tessaro(&window);
    page->move(0, 0);
    page->hide();
    return page;
}

// Takes the widget out of the window, outside the measured time: the window repaints what it
// covered at once, so that nothing of it is left for the next iteration's measured part.
void remove(QWidget& window, QWidget* widget) {
    delete widget;
    window.repaint();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// One window for all iterations of a case, as the panel keeps its window; each iteration
// creates its widget hidden in it, shows it (measured), and removes it.
void showInWindow(benchmark::State& state, bool withCreation, const std::function<QWidget*(QWidget&)>& create,
                  bool decodePictures = false) {
    const int width = static_cast<int>(state.range(0));
    const auto window = shownWindow(width);
    Sums sums;
    for (auto _ : state) {
        QWidget* shown = nullptr;
        if (withCreation) {
            measureShow(state, *window, nullptr, [&] { return shown = create(*window); }, sums);
        } else {
            shown = create(*window);
            if (decodePictures) clearPictureCache();
            measureShow(state, *window, shown, {}, sums);
        }
        remove(*window, shown);
    }
    sums.put(state);
}

// The floors come first, so that they run before the page has been shown in this process.
void ShowEmptyWidget(benchmark::State& state) { showInWindow(state, false, emptyWidget); }
BENCHMARK(ShowEmptyWidget)->Arg(800)->Arg(1024)->Arg(1280)->UseManualTime()->Unit(benchmark::kMillisecond);
void CreateAndShowEmptyWidget(benchmark::State& state) { showInWindow(state, true, emptyWidget); }
BENCHMARK(CreateAndShowEmptyWidget)->Arg(800)->Arg(1024)->Arg(1280)->UseManualTime()->Unit(benchmark::kMillisecond);

// The page shown once per iteration; with `decodePictures` the picture cache is emptied first
// (not measured), as on the first Show after the panel program started.
void showPage(benchmark::State& state, bool withCreation, bool decodePictures = false) {
    setUpInstallation(static_cast<int>(state.range(0)));
    const BenchReports reports;
    showInWindow(
        state, withCreation, [](QWidget& window) -> QWidget* { return hiddenPage(window); }, decodePictures);
    reports.put(state);
}

void ShowPresetsPage(benchmark::State& state) { showPage(state, false); }
BENCHMARK(ShowPresetsPage)->Arg(800)->Arg(1024)->Arg(1280)->UseManualTime()->Unit(benchmark::kMillisecond);

void CreateAndShowPresetsPage(benchmark::State& state) { showPage(state, true); }
BENCHMARK(CreateAndShowPresetsPage)->Arg(800)->Arg(1024)->Arg(1280)->UseManualTime()->Unit(benchmark::kMillisecond);

void ShowPresetsPageDecodingPictures(benchmark::State& state) { showPage(state, false, true); }
BENCHMARK(ShowPresetsPageDecodingPictures)->Arg(1280)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, BenchApplication::Widgets); }
