// Showing the presets page up to its first painted frame, at 1280 x 1024 pixels, on the built
// sample installation with the embedded process-data server seeded from its simulation file
// (operator at level 5, so that every footer key gets its picture):
//   - ShowPresetsPage: the window holding a created page is shown (the page runs its Show:
//     INI file, definitions database, values, frame, footer pictures, data link, timer) and
//     the events are processed until the page has painted;
//   - ShowEmptyWidget, the floor: the same for a window holding an empty widget of the same
//     size that paints its background.
// Creating the page and destroying the window are outside the measured time.
#include "common/module_state.h"
#include "outside/components.h"
#include "outside/errordisplay/error_display.h"
#include "outside/files/installed_file_service.h"
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/variable_names.h"
#include "presets/tessaro.h"
#include "settings/settings_state.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

int reports = 0;

class CountingDisplay : public ErrorDisplay {
public:
    void ErrMessage(double& n, QString& d, QString&, QString& p, bool) override {
        ++reports;
        std::fprintf(stderr, "report %.0f in %s: %s\n", n, qPrintable(p), qPrintable(d));
    }
    void CloseMe() override {}
};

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
    resetCommonState();
    resetSettingsState();
    const QString root = QStringLiteral(TESSARO_SAMPLE_DIR);
    setInstallationRoot(root);
    EmbeddedServer& server = embeddedServer();
    server.reset();
    server.seedFromFile(QDir(root).filePath(QStringLiteral("Parameter/Simulation.seed")));
    server.setVariable(ProcessVariable::aufloesung(), Variant(int16_t{1280}));
    server.setVariable(ProcessVariable::passwort(), Variant(int16_t{5}));
    auto& f = componentFactories();
    f.errorDisplay = [] { return std::make_unique<CountingDisplay>(); };
    f.messageBox = [](const QString& t) {
        ++reports;
        std::fprintf(stderr, "box: %s\n", qPrintable(t));
    };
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

void ShowPresetsPage(benchmark::State& state) {
    setUpInstallation();
    for (auto _ : state) {
        auto window = std::make_unique<QWidget>();
        window->resize(1280, 1024);
        auto* page = new Tessaro(window.get());
        state.SetIterationTime(showUntilPainted(*window, *page));
        window.reset();
    }
    state.counters["reports"] = reports;
}
BENCHMARK(ShowPresetsPage)->UseManualTime()->Unit(benchmark::kMillisecond);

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

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
