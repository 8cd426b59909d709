// The file service on a name whose exact spelling exists must cost no directory scan: one stat
// and a little text work. The plain stat of the same path runs in the same program for
// comparison; names in other letter cases show what the scan costs when it is needed.
#include "outside/files/file_service.h"
#include "outside/files/installed_file_service.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/stat.h>

namespace {

// An installation tree with folders as full as a panel's: Standard holds the key pictures at
// the three widths.
struct Installation {
    Installation() {
        QDir top(dir.path());
        top.mkpath(QStringLiteral("Parameter"));
        top.mkpath(QStringLiteral("Standard"));
        touch(QStringLiteral("Parameter/Program.ini"));
        for (int i = 0; i < 200; ++i) {
            for (const char* width : {"800", "1024", "1280"}) {
                touch(QStringLiteral("Standard/Key%1_%2.gif").arg(i).arg(QLatin1String(width)));
            }
        }
        touch(QStringLiteral("Standard/OK_1024.gif"));
        setInstallationRoot(dir.path());
        service = makeInstalledFileService();
    }
    void touch(const QString& relative) {
        QFile f(dir.filePath(relative));
        if (!f.open(QIODevice::WriteOnly)) std::abort();
    }
    QTemporaryDir dir;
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

void BM_ResolveOtherLetterCase(benchmark::State& state) {
    FileService& service = *installation().service;
    const QString name = QStringLiteral("standard\\ok_1024.GIF");
    for (auto _ : state) {
        benchmark::DoNotOptimize(service.ResolveFileName(name));
    }
}
BENCHMARK(BM_ResolveOtherLetterCase);

}  // namespace

BENCHMARK_MAIN();
