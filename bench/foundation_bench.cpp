// The file service beside a plain stat of the same file, in the same run:
//   - a name whose exact spelling exists: one stat and a little text work; goal within 1.5
//     times the stat;
//   - a name in another letter case (every installation copied from a Windows panel): goal
//     within 3 times the stat, on folders that have not changed for seconds, as a panel's
//     (the tree is left to settle before the benchmarks); the counter "listings" gives the
//     folder listings read per resolution (0: the kept ones were used);
//   - the same in a folder changed a moment ago, listed again on every call.
#include "bench/support/temporary_installation.h"
#include "outside/files/file_service.h"
#include "outside/files/folder_listings.h"
#include "outside/files/installed_file_service.h"

#include <QFile>
#include <benchmark/benchmark.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace {

// An installation tree with folders as full as a panel's: Standard holds the key pictures at
// the three widths.
struct Installation {
    Installation() {
        files.write(QStringLiteral("Parameter/Program.ini"), {});
        for (int i = 0; i < 200; ++i) {
            for (const char* width : {"800", "1024", "1280"}) {
                files.write(QStringLiteral("Standard/Key%1_%2.gif").arg(i).arg(QLatin1String(width)), {});
            }
        }
        files.write(QStringLiteral("Standard/OK_1024.gif"), {});
        files.write(QStringLiteral("Recent/OK_1024.gif"), {});
        service = makeInstalledFileService();
        std::this_thread::sleep_for(std::chrono::milliseconds(3200));  // settled, as a panel's tree
    }
    TemporaryInstallation files;
    std::unique_ptr<FileService> service;
};

Installation& installation() {
    static Installation instance;
    return instance;
}

void BM_PlainStat(benchmark::State& state) {
    const QByteArray path = QFile::encodeName(installation().service->ResolveFileName(QStringLiteral("Standard\\OK_1024.gif")));
    struct stat buffer;
    for (auto _ : state) {
        benchmark::DoNotOptimize(::stat(path.constData(), &buffer));
    }
}
BENCHMARK(BM_PlainStat);

void BM_ResolveExactSpelling(benchmark::State& state) {
    FileService& service = *installation().service;
    const QString name = QStringLiteral("Standard\\OK_1024.gif");
    for (auto _ : state) {
        benchmark::DoNotOptimize(service.ResolveFileName(name));
    }
}
BENCHMARK(BM_ResolveExactSpelling);

void resolveOtherCase(benchmark::State& state, const QString& name) {
    FileService& service = *installation().service;
    const auto reads = folderListingReads();
    for (auto _ : state) {
        benchmark::DoNotOptimize(service.ResolveFileName(name));
    }
    state.counters["listings"] =
        benchmark::Counter(static_cast<double>(folderListingReads() - reads), benchmark::Counter::kAvgIterations);
}

void BM_ResolveOtherLetterCase(benchmark::State& state) { resolveOtherCase(state, QStringLiteral("standard\\ok_1024.GIF")); }
BENCHMARK(BM_ResolveOtherLetterCase);

void BM_ResolveOtherLetterCaseInAFolderJustChanged(benchmark::State& state) {
    Installation& i = installation();
    QFile::remove(i.files.path(QStringLiteral("Recent/Other.gif")));
    i.files.write(QStringLiteral("Recent/Other.gif"), {});  // the folder changes now
    resolveOtherCase(state, QStringLiteral("recent\\ok_1024.GIF"));
}
BENCHMARK(BM_ResolveOtherLetterCaseInAFolderJustChanged)->MinTime(0.5);

}  // namespace

BENCHMARK_MAIN();
