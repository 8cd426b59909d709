#include "bench/support/bench_main.h"

#include <QApplication>
#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int runBenchmarks(int argc, char** argv, BenchApplication application, const std::function<void()>& beforeRun) {
#if defined(__GLIBC__)
    // glibc's own allocation thresholds by default, as the shipped panel runs: glibc moves them
    // with every large block freed, so whether a window's pixel memory (1.9 to 5.2 MB) is
    // mapped afresh, with a page fault per page, on each show depends on which sizes the
    // program allocated before. TESSARO_BENCH_MALLOC=fixed fixes them (every benchmark then
    // keeps its memory in the heap once it has it), to tell that cost apart.
    if (qgetenv("TESSARO_BENCH_MALLOC") == "fixed") {
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
    }
#endif
    std::unique_ptr<QCoreApplication> app;
    if (application == BenchApplication::Widgets) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (beforeRun) beforeRun();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
