// tessaro-panel as a user starts it: one process from exec to exit. A screenshot run creates
// the application, seeds the embedded server from the sample installation, creates and shows
// the presets page, renders it and writes the PNG; the --help run is the same program started
// and ended before any of that, the floor that a screenshot run cannot go below. The start to
// the first painted frame (--first-frame: the program ends at it) is measured beside an empty
// Qt Widgets window's start to its first frame (the peer, bench/empty_window.cpp) and beside a
// bare program started and ended (/bin/true), all offscreen and in the same run.
#include "bench/support/run_program.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::vector<std::string> offscreen{"QT_QPA_PLATFORM=offscreen"};

int runPanel(const std::vector<std::string>& arguments) { return runProgram(TESSARO_PANEL_PROGRAM, arguments, offscreen); }

void BM_PanelScreenshot(benchmark::State& state) {
    const std::string width = std::to_string(state.range(0));
    char folder[] = "/tmp/panel_bench.XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string file = std::string(folder) + "/page.png";
    for (auto _ : state) {
        if (runPanel({"--width", width, "--screenshot", file}) != 0) {
            state.SkipWithError("tessaro-panel failed");
            break;
        }
    }
    unlink(file.c_str());
    rmdir(folder);
}
BENCHMARK(BM_PanelScreenshot)->Arg(800)->Arg(1024)->Arg(1280)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PanelStartAndExit(benchmark::State& state) {
    for (auto _ : state) {
        if (runPanel({"--help"}) != 0) {
            state.SkipWithError("tessaro-panel failed");
            break;
        }
    }
}
BENCHMARK(BM_PanelStartAndExit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PanelFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        if (runPanel({"--first-frame"}) != 0) {
            state.SkipWithError("tessaro-panel failed");
            break;
        }
    }
}
BENCHMARK(BM_PanelFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EmptyWindowFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        if (runProgram(TESSARO_EMPTY_WINDOW_PROGRAM, {}, offscreen) != 0) {
            state.SkipWithError("the empty window failed");
            break;
        }
    }
}
BENCHMARK(BM_EmptyWindowFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareStart(benchmark::State& state) {
    for (auto _ : state) {
        if (runProgram("/bin/true", {}) != 0) {
            state.SkipWithError("/bin/true failed");
            break;
        }
    }
}
BENCHMARK(BM_BareStart)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
