#pragma once
// The main function of a bench program, the same for all: the Qt application the measured code
// needs, then Google Benchmark over the benchmarks the program registers.
#include <functional>

enum class BenchApplication {
    Core,     // QCoreApplication: events and timers, no widgets
    Widgets,  // QApplication, on the offscreen platform unless the environment names another
};

// Creates the application, reads Google Benchmark's options (an option neither Qt nor Google
// Benchmark knows ends the program with status 1, rather than be ignored), runs `beforeRun`
// if given (checks that belong to the run but are no benchmark), then the chosen benchmarks.
int runBenchmarks(int argc, char** argv, BenchApplication application,
                  const std::function<void()>& beforeRun = {});
