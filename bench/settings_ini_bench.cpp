// The line image and the single-entry reads, each beside its floor in the same run, at three
// sizes of file (500, 5,000 and 50,000 lines; the line image holds at most 5,000):
//   - ReadBytesFindLineEnds, the floor of OpenIni: open, read and close the file's bytes and
//     find every line end, nothing decoded;
//   - OpenIniAndTenLookups: OpenIni plus ten look-ups spread over the file, then CloseIni;
//     goal: within 1.5 times the floor at 5,000 lines;
//   - StatOfTheFile, the floor of LoadIniString on a settled file: one stat of the file, the
//     least that a read that is never stale must do; LoadIniString of the same entry, never
//     stale;
//   - NewQSettingsRead, the peer (not a floor: it does more work): a new QSettings object
//     reading one entry (QSettings keeps parsed files between objects, and so misses some
//     changes: see the check below); goal for LoadIniString: within 0.5 times the peer;
//   - the same on the big files, the entry in the last section;
//   - FirstLookupAfterAChange at 50, 500 and 5,000 lines: the first LoadIniString of a
//     settled file whose kept copy is gone (as after the file changed and settled again): the
//     bytes read and the look-up index built; floor BareRead: open, read and close the file.
// Before the benchmarks, a check that can fail: a settled file is replaced by one of the same
// size whose modification time is set back to the old one to the nanosecond; LoadIniString
// must return the new value each time, while a new QSettings keeps the old one.
#include "bench/support/bench_main.h"
#include "bench/support/temporary_installation.h"
#include "outside/components.h"
#include "outside/profile/file_bytes.h"
#include "settings/ini_image.h"
#include "settings/ini_profile.h"

#include <QFile>
#include <QSettings>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kKeys = 48;  // footer keys per machine section

// A file of `lines` lines as the control's own file has them: sections of 48 footer keys.
QByteArray iniOf(int lines) {
    QByteArray big;
    int n = 0;
    for (int m = 1; n < lines; ++m) {
        big += "[Machine" + QByteArray::number(m) + "]\r\n";
        ++n;
        for (int k = 1; k <= kKeys && n < lines; ++k, ++n) {
            big += "F" + QByteArray::number(k) + "=Key_" + QByteArray::number(m) + "_" + QByteArray::number(k) + ".gif\r\n";
        }
    }
    return big;
}

int machinesOf(int lines) { return lines / (kKeys + 1); }  // whole sections only

QString bigName(int lines) { return QStringLiteral("Big%1.ini").arg(lines); }

// A panel's Program.ini and the big files, written once and left to settle (a file changed
// within seconds is read from disk every time; a panel's files have not changed for long).
struct Files {
    Files() {
        componentFactories().messageBox = [](const QString&) {};
        for (int lines : {50, 500, 5000, 50000}) files.write(bigName(lines), iniOf(lines));
        QByteArray program = "; settings of the panel program\r\n[Project]\r\n";
        for (int i = 0; i < 20; ++i) program += "Setting" + QByteArray::number(i) + "=value " + QByteArray::number(i) + "\r\n";
        program += "ManualDowntimeTimerActiv=true\r\nManualDowntimeTimer=30\r\nManualDowntimeReasons=false\r\n";
        program += "[Network]\r\nServer=localhost\r\nPort=4840\r\n";
        files.write(QStringLiteral("Program.ini"), program);
        settle();
    }
    static void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(3200)); }
    QString path(const QString& name) const { return files.path(name); }
    TemporaryInstallation files;
};

Files& files() {
    static Files instance;
    return instance;
}

void BM_ReadBytesFindLineEnds(benchmark::State& state) {
    const QByteArray name = QFile::encodeName(files().path(bigName(static_cast<int>(state.range(0)))));
    QByteArray bytes;
    for (auto _ : state) {
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (fd < 0 || ::fstat(fd, &info) != 0) std::abort();
        bytes.resize(static_cast<qsizetype>(info.st_size));
        if (::read(fd, bytes.data(), static_cast<std::size_t>(info.st_size)) != info.st_size) std::abort();
        ::close(fd);
        const char* p = bytes.constData();
        const char* end = p + bytes.size();
        int lines = 0;
        while (const void* hit = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
            ++lines;
            p = static_cast<const char*>(hit) + 1;
        }
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_ReadBytesFindLineEnds)->Arg(500)->Arg(5000)->Arg(50000);

void BM_OpenIniAndTenLookups(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const QString name = files().path(bigName(lines));
    QString sections[10];
    for (int i = 0; i < 10; ++i) sections[i] = QStringLiteral("Machine%1").arg(1 + i * (machinesOf(lines) - 1) / 9);
    for (auto _ : state) {
        OpenIni(name, false, false);
        for (const QString& section : sections) {
            benchmark::DoNotOptimize(InputIniString(section, QStringLiteral("F7"), false));
        }
        CloseIni();
    }
    OpenIni(name, false, false);
    const bool found = InputIniString(sections[9], QStringLiteral("F7"), false).startsWith(QLatin1String("Key_"));
    CloseIni();
    if (!found) state.SkipWithError("the last look-up found nothing");
}
BENCHMARK(BM_OpenIniAndTenLookups)->Arg(500)->Arg(5000);

// The entry read: Program.ini's timer (argument 0) or F7 of the last section of a big file.
struct Entry {
    QString file, section, key;
};
Entry entryOf(int lines) {
    if (lines == 0) return {files().path(QStringLiteral("Program.ini")), QStringLiteral("Project"), QStringLiteral("ManualDowntimeTimer")};
    return {files().path(bigName(lines)), QStringLiteral("Machine%1").arg(machinesOf(lines)), QStringLiteral("F7")};
}

void BM_NewQSettingsRead(benchmark::State& state) {
    const Entry e = entryOf(static_cast<int>(state.range(0)));
    const QString key = e.section + QLatin1Char('/') + e.key;
    for (auto _ : state) {
        QSettings settings(e.file, QSettings::IniFormat);
        benchmark::DoNotOptimize(settings.value(key).toString());
    }
}
BENCHMARK(BM_NewQSettingsRead)->Arg(0)->Arg(500)->Arg(5000)->Arg(50000);

void BM_StatOfTheFile(benchmark::State& state) {
    const QByteArray name = QFile::encodeName(entryOf(static_cast<int>(state.range(0))).file);
    for (auto _ : state) {
        struct stat info {};
        if (::stat(name.constData(), &info) != 0) std::abort();
        benchmark::DoNotOptimize(info.st_mtim);
    }
}
BENCHMARK(BM_StatOfTheFile)->Arg(0)->Arg(500)->Arg(5000)->Arg(50000);

// The bytes of the file, nothing else: open, fstat for the size, read, close.
void BM_BareRead(benchmark::State& state) {
    const QByteArray name = QFile::encodeName(entryOf(static_cast<int>(state.range(0))).file);
    QByteArray bytes;
    for (auto _ : state) {
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (fd < 0 || ::fstat(fd, &info) != 0) std::abort();
        bytes.resize(static_cast<qsizetype>(info.st_size));
        if (::read(fd, bytes.data(), static_cast<std::size_t>(info.st_size)) != info.st_size) std::abort();
        ::close(fd);
        benchmark::DoNotOptimize(bytes.constData());
    }
}
BENCHMARK(BM_BareRead)->Arg(50)->Arg(500)->Arg(5000);

// The kept copy forgotten before each look-up: the settled file is read from disk and its
// index built, as on the first look-up after the file changed.
void BM_FirstLookupAfterAChange(benchmark::State& state) {
    const Entry e = entryOf(static_cast<int>(state.range(0)));
    const auto diskReads = fileBytesDiskReads();
    for (auto _ : state) {
        forgetFileBytes(e.file);
        benchmark::DoNotOptimize(LoadIniString(e.section, e.key, e.file, false, false));
    }
    if (fileBytesDiskReads() - diskReads < static_cast<unsigned long long>(state.iterations())) state.SkipWithError("a look-up did not read the disk");
    if (LoadIniString(e.section, e.key, e.file, false, false).isEmpty()) state.SkipWithError("nothing read");
}
BENCHMARK(BM_FirstLookupAfterAChange)->Arg(50)->Arg(500)->Arg(5000);

void BM_LoadIniString(benchmark::State& state) {
    const Entry e = entryOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadIniString(e.section, e.key, e.file, false, false));
    }
    if (LoadIniString(e.section, e.key, e.file, false, false).isEmpty()) state.SkipWithError("nothing read");
}
BENCHMARK(BM_LoadIniString)->Arg(0)->Arg(500)->Arg(5000)->Arg(50000);

void BM_LoadIniStringOfAFileJustChanged(benchmark::State& state) {  // read from disk every time
    const TemporaryInstallation& f = files().files;
    f.write(QStringLiteral("Recent.ini"), "[Project]\r\nManualDowntimeTimer=30\r\n");
    const QString name = f.path(QStringLiteral("Recent.ini"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadIniString(QStringLiteral("Project"), QStringLiteral("ManualDowntimeTimer"), name, false, false));
    }
}
BENCHMARK(BM_LoadIniStringOfAFileJustChanged)->MinTime(0.5);

void BM_LoadIniStringResolved(benchmark::State& state) {  // with the file service's resolution
    files();
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadIniString(QStringLiteral("Project"), QStringLiteral("ManualDowntimeTimer"),
                                               QStringLiteral("Program.ini"), true, false));
    }
}
BENCHMARK(BM_LoadIniStringResolved);

// Replaces `name` by a file of the same size holding `bytes`, with the old modification time
// to the nanosecond, by a rename over it (as an editor or a copy tool may do).
void replaceKeepingStamp(const QString& name, const QByteArray& bytes) {
    const QByteArray native = QFile::encodeName(name);
    const QByteArray temporary = native + ".new";
    struct stat old {};
    if (::stat(native.constData(), &old) != 0 || old.st_size != bytes.size()) std::abort();
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) != bytes.size()) std::abort();
    const timespec times[2] = {old.st_atim, old.st_mtim};
    if (::futimens(fd, times) != 0) std::abort();
    ::close(fd);
    if (::rename(temporary.constData(), native.constData()) != 0) std::abort();
}

QString qsettingsRead(const QString& name) {
    return QSettings(name, QSettings::IniFormat).value(QStringLiteral("Project/ManualDowntimeTimer")).toString();
}

// A settled file replaced three times, each time after it settled again and its kept copy was
// in use (shown by a read that did not go to disk): LoadIniString must see each new value.
void neverStale() {
    Files& f = files();
    const QString name = f.path(QStringLiteral("Stale.ini"));
    f.files.write(QStringLiteral("Stale.ini"), "[Project]\r\nManualDowntimeTimer=30\r\n");
    QString previous = QStringLiteral("30");
    int qsettingsStale = 0;
    for (const char* next : {"45", "60", "75"}) {
        Files::settle();
        const QString ours = LoadIniString("Project", "ManualDowntimeTimer", name, false, false);
        const auto diskReads = fileBytesDiskReads();
        const QString again = LoadIniString("Project", "ManualDowntimeTimer", name, false, false);
        if (ours != previous || again != previous || fileBytesDiskReads() != diskReads) {
            std::fprintf(stderr, "the settled file was not served from its kept copy\n");
            std::abort();
        }
        qsettingsRead(name);  // a QSettings that has read the file before keeps what it read
        replaceKeepingStamp(name, "[Project]\r\nManualDowntimeTimer=" + QByteArray(next) + "\r\n");
        const QString now = LoadIniString("Project", "ManualDowntimeTimer", name, false, false);
        const QString qsettings = qsettingsRead(name);
        std::fprintf(stderr, "%s -> %s on disk, same size and modification time: LoadIniString reads %s, a new QSettings %s\n",
                     qPrintable(previous), next, qPrintable(now), qPrintable(qsettings));
        if (now != QLatin1String(next)) std::abort();
        if (qsettings != QLatin1String(next)) ++qsettingsStale;
        previous = QLatin1String(next);
    }
    std::fprintf(stderr, "QSettings stale %d of 3 times, LoadIniString never\n", qsettingsStale);
}

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, BenchApplication::Core, neverStale); }
