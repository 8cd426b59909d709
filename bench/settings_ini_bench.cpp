// The line image and the single-entry reads, each beside its yardstick in the same run:
//   - OpenIni of a 5000-line file plus ten look-ups against reading the same bytes and
//     splitting them into lines (the least any reader does); goal: within 1.5 times;
//   - LoadIniString of one entry against a new QSettings object reading the same entry
//     (QSettings keeps parsed files between objects); goal: faster, and never stale. The
//     profile functions keep the bytes of a settled file and check it with one stat per call
//     (outside/profile/file_bytes.h); a file changed within seconds is read every time.
#include "bench/support/bench_main.h"
#include "bench/support/temporary_installation.h"
#include "outside/components.h"
#include "settings/ini_image.h"
#include "settings/ini_profile.h"

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

struct Files {
    Files() {
        // The control's own file at full size: 5000 lines, ten machines of footer keys.
        QByteArray big;
        int lines = 0;
        for (int m = 1; lines < 5000; ++m) {
            big += "[Machine" + QByteArray::number(m) + "]\r\n";
            ++lines;
            for (int k = 1; k <= 48 && lines < 5000; ++k, ++lines) {
                big += "F" + QByteArray::number(k) + "=Key_" + QByteArray::number(m) + "_" + QByteArray::number(k) + ".gif\r\n";
            }
        }
        write(QStringLiteral("Tessaro.ini"), big);
        // The host's Program.ini as a panel has it.
        QByteArray program = "; settings of the panel program\r\n[Project]\r\n";
        for (int i = 0; i < 20; ++i) program += "Setting" + QByteArray::number(i) + "=value " + QByteArray::number(i) + "\r\n";
        program += "ManualDowntimeTimerActiv=true\r\nManualDowntimeTimer=30\r\nManualDowntimeReasons=false\r\n";
        program += "[Network]\r\nServer=localhost\r\nPort=4840\r\n";
        write(QStringLiteral("Program.ini"), program);
        componentFactories().messageBox = [](const QString&) {};
        // A panel's Program.ini has not changed for long: let these files settle, so that the
        // reads below may take the kept copy (a file changed within seconds is always read).
        std::this_thread::sleep_for(std::chrono::milliseconds(3200));
    }
    void write(const QString& name, const QByteArray& bytes) const { files.write(name, bytes); }
    QString path(const QString& name) const { return files.path(name); }
    TemporaryInstallation files;
};

Files& files() {
    static Files instance;
    return instance;
}

// Ten look-ups spread over the file, the last near its end.
const char* const machines[10] = {"Machine1", "Machine12", "Machine25", "Machine40", "Machine55",
                                  "Machine70", "Machine85", "Machine95", "Machine100", "Machine102"};

void BM_ReadAndSplitLines(benchmark::State& state) {
    const QString name = files().path(QStringLiteral("Tessaro.ini"));
    for (auto _ : state) {
        QFile f(name);
        if (!f.open(QIODevice::ReadOnly)) std::abort();
        const QByteArray bytes = f.readAll();
        QStringList lines;
        qsizetype start = 0;
        while (start < bytes.size()) {
            qsizetype end = bytes.indexOf('\n', start);
            if (end < 0) end = bytes.size();
            qsizetype stop = end;
            if (stop > start && bytes[stop - 1] == '\r') --stop;
            lines.append(QString::fromLatin1(bytes.constData() + start, stop - start));
            start = end + 1;
        }
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_ReadAndSplitLines);

void BM_OpenIniAndTenLookups(benchmark::State& state) {
    const QString name = files().path(QStringLiteral("Tessaro.ini"));
    for (auto _ : state) {
        OpenIni(name, false, false);
        for (const char* machine : machines) {
            benchmark::DoNotOptimize(InputIniString(QString::fromLatin1(machine), QStringLiteral("F7"), false));
        }
        CloseIni();
    }
    if (IniOffen) std::abort();
}
BENCHMARK(BM_OpenIniAndTenLookups);

void BM_NewQSettingsRead(benchmark::State& state) {
    const QString name = files().path(QStringLiteral("Program.ini"));
    for (auto _ : state) {
        QSettings settings(name, QSettings::IniFormat);
        benchmark::DoNotOptimize(settings.value(QStringLiteral("Project/ManualDowntimeTimer")).toString());
    }
}
BENCHMARK(BM_NewQSettingsRead);

void BM_LoadIniString(benchmark::State& state) {
    const QString name = files().path(QStringLiteral("Program.ini"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadIniString(QStringLiteral("Project"), QStringLiteral("ManualDowntimeTimer"), name, false, false));
    }
}
BENCHMARK(BM_LoadIniString);

void BM_LoadIniStringOfAFileJustChanged(benchmark::State& state) {  // read from disk every time
    Files& f = files();
    f.write(QStringLiteral("Recent.ini"), "[Project]\r\nManualDowntimeTimer=30\r\n");
    const QString name = f.path(QStringLiteral("Recent.ini"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadIniString(QStringLiteral("Project"), QStringLiteral("ManualDowntimeTimer"), name, false, false));
    }
}
BENCHMARK(BM_LoadIniStringOfAFileJustChanged)->MinTime(0.5);

void BM_LoadIniStringResolved(benchmark::State& state) {  // with the file service's resolution
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadIniString(QStringLiteral("Project"), QStringLiteral("ManualDowntimeTimer"),
                                               QStringLiteral("program.INI"), true, false));
    }
}
BENCHMARK(BM_LoadIniStringResolved);

// A file changed on disk within the same second and to the same size: which reader sees it?
void staleness() {
    Files& f = files();
    const QString name = f.path(QStringLiteral("Stale.ini"));
    f.write(QStringLiteral("Stale.ini"), "[Project]\r\nManualDowntimeTimer=30\r\n");
    const QString before = QSettings(name, QSettings::IniFormat).value("Project/ManualDowntimeTimer").toString();
    f.write(QStringLiteral("Stale.ini"), "[Project]\r\nManualDowntimeTimer=45\r\n");
    const QString qsettings = QSettings(name, QSettings::IniFormat).value("Project/ManualDowntimeTimer").toString();
    const QString ours = LoadIniString("Project", "ManualDowntimeTimer", name, false, false);
    std::fprintf(stderr, "after 30 -> 45 on disk: new QSettings reads %s (before: %s), LoadIniString reads %s\n",
                 qPrintable(qsettings), qPrintable(before), qPrintable(ours));
    if (ours != QLatin1String("45")) std::abort();
}

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, BenchApplication::Core, staleness); }
