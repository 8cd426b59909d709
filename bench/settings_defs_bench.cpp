// Loading 350 definitions of one machine type (from a table that also holds another type's
// rows) and saving all of them in one transaction, on a real SQLite file.
#include "bench/support/bench_main.h"
#include "bench/support/temporary_installation.h"
#include "outside/components.h"
#include "settings/preset_defs.h"

#include <QFile>
#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

namespace {

// Relative to the installation root and written with a backslash, while the constructor below
// creates the same file under its native path with a forward slash.
const QString defsName = QStringLiteral("Tessaro\\Tessaro.mdb");

struct DefsFile {
    DefsFile() {
        files.makeFolder(QStringLiteral("Tessaro"));
        SQLite::Database db(QFile::encodeName(files.path(QStringLiteral("Tessaro/Tessaro.mdb"))).toStdString(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE PRESET_DEFS (machine_type INTEGER, var_name TEXT, offset_or_bitno INTEGER,"
                " abs_min REAL, abs_max REAL, Min REAL, Max REAL, Pass INTEGER, description TEXT)");
        // One transaction for all the inserts; without it SQLite would commit each row on its own.
        SQLite::Transaction t(db);
        for (int i = 0; i < 700; ++i) {
            SQLite::Statement s(db, "INSERT INTO PRESET_DEFS VALUES (?, ?, ?, 0, 1000, 10, 900, 2, 'a definition')");
            // Rows alternate between types 0 and 1, and each pair shares a name: i = 4 and i = 5
            // both give var2, the first for type 0, the second for type 1. So 700 rows leave 350
            // per type.
            s.bind(1, i % 2);
            s.bind(2, "var" + std::to_string(i / 2));
            s.bind(3, i % 16);
            s.exec();
        }
        t.commit();
        // A message box ends the program, so that a run that raises one yields no timing.
        componentFactories().messageBox = [](const QString&) { std::abort(); };
    }
    TemporaryInstallation files;
};

// Built on the first call and then shared, so both benchmarks work on the same file and its
// creation stays outside the timed loops.
DefsFile& defsFile() {
    static DefsFile instance;
    return instance;
}

void BM_Load350Definitions(benchmark::State& state) {
    defsFile();
    for (auto _ : state) {
        if (INI_Datenbank_Einlesen(defsName, QStringLiteral("0"), QStringLiteral("alle")) != 350) std::abort();
    }
}
BENCHMARK(BM_Load350Definitions)->Unit(benchmark::kMillisecond);

void BM_Save350DefinitionsInOneTransaction(benchmark::State& state) {
    defsFile();
    if (INI_Datenbank_Einlesen(defsName, QStringLiteral("0"), QStringLiteral("alle")) != 350) std::abort();
    double v = 0;
    for (auto _ : state) {
        // A new value each pass, so that no save repeats the Max of the pass before.
        v += 1;
        for (int i = 1; i <= DefAnzahl; ++i) Defs(i).Max = v;
        INI_Datenbank_Schreiben(defsName, QStringLiteral("alle"));
    }
}
BENCHMARK(BM_Save350DefinitionsInOneTransaction)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, BenchApplication::Core); }
