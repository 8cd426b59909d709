// tessaro-panel as a user starts it: one process from exec to exit. A screenshot run creates
// the application, seeds the embedded server from the sample installation, creates and shows
// the presets page, renders it and writes the PNG; the --help run is the same program started
// and ended before any of that, the floor that a screenshot run cannot go below.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs the panel with the arguments, its output thrown away; the exit status.
int runPanel(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    std::string program = TESSARO_PANEL_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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

}  // namespace

BENCHMARK_MAIN();
