// tessaro-admin as a user runs it, one process from exec to exit, beside the sqlite3 program
// doing the same job its own way (the peer) and a bare program started and ended (/bin/true,
// the least any command costs), on a copy of the built sample installation whose brand table
// holds 100, 1,000 or 10,000 brands:
//   - AdminStart: --version; peer: sqlite3 --version; and an empty Qt Core program on the same
//     libraries (bench/empty_core_program.cpp), which tells the start's part that is Qt's own;
//   - AdminExport: brands export FILE.csv --force; peer: sqlite3 printing the four columns of
//     the table, ";"-separated with a header, into a file;
//   - AdminImport (1, 10 and 100 brands: the list holds 100, and the tool refuses a larger
//     file): brands import FILE.csv --replace, alternating between two files that differ
//     in every row, so that every import changes the table; peer: sqlite3 deleting the rows and
//     importing the same file, ";"-separated, into the four columns (.import --skip 1), in one
//     transaction. Both are checked after the timing: the table holds the last file's brands.
#include "bench/support/run_program.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::string admin = TESSARO_ADMIN_PROGRAM;
const std::string sqlite3 = "/usr/bin/sqlite3";

// A copy of the sample installation in a temporary folder, with `brands` rows in its table and
// the two brand files that the imports alternate between.
struct Installation {
    explicit Installation(int brands) {
        char name[] = "/tmp/admin_bench.XXXXXX";
        if (!mkdtemp(name)) std::abort();
        folder = name;
        if (runProgram("/bin/cp", {"-r", std::string(TESSARO_SAMPLE_DIR) + "/.", folder}) != 0) std::abort();
        database = folder + "/Parameter/Brand.mdb";
        {
            SQLite::Database db(database, SQLite::OPEN_READWRITE);
            SQLite::Transaction t(db);
            db.exec("DELETE FROM Brand");
            SQLite::Statement insert(db, "INSERT INTO Brand (BrandNameShort, BrandNameLong, CompanyName, BrandCode) "
                                         "VALUES (?, ?, ?, ?)");
            for (int n = 1; n <= brands; ++n) {
                insert.bind(1, "B" + std::to_string(n));
                insert.bind(2, "Long brand name " + std::to_string(n));
                insert.bind(3, "Company " + std::to_string(n));
                insert.bind(4, std::to_string(100000 + n));
                insert.exec();
                insert.reset();
            }
            t.commit();
        }
        for (int f = 0; f < 2; ++f) {
            std::ofstream out(file(f));
            out << "BrandNameShort;BrandNameLong;CompanyName;BrandCode\r\n";
            for (int n = 1; n <= brands; ++n)
                out << "B" << n << ";Long brand name " << n << ";" << (f ? "Firm " : "Company ") << n << ";"
                    << 100000 + n << "\r\n";
        }
    }
    ~Installation() { runProgram("/bin/rm", {"-rf", folder}); }
    std::string file(int f) const { return folder + (f ? "/brands_b.csv" : "/brands_a.csv"); }
    std::string folder;
    std::string database;
};

void check(benchmark::State& state, int status, const char* what) {
    if (status != 0) state.SkipWithError(what);
}

void BM_AdminStart(benchmark::State& state) {
    for (auto _ : state) check(state, runProgram(admin, {"--version"}), "tessaro-admin failed");
}
BENCHMARK(BM_AdminStart)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sqlite3Start(benchmark::State& state) {
    for (auto _ : state) check(state, runProgram(sqlite3, {"--version"}), "sqlite3 failed");
}
BENCHMARK(BM_Sqlite3Start)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EmptyCoreProgramStart(benchmark::State& state) {
    for (auto _ : state) check(state, runProgram(TESSARO_EMPTY_CORE_PROGRAM, {}), "the empty Qt Core program failed");
}
BENCHMARK(BM_EmptyCoreProgramStart)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareStart(benchmark::State& state) {
    for (auto _ : state) check(state, runProgram("/bin/true", {}), "/bin/true failed");
}
BENCHMARK(BM_BareStart)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AdminExport(benchmark::State& state) {
    const Installation install(static_cast<int>(state.range(0)));
    const std::string out = install.folder + "/export.csv";
    for (auto _ : state)
        check(state, runProgram(admin, {"--root", install.folder, "brands", "export", out, "--force"}), "export failed");
}
BENCHMARK(BM_AdminExport)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sqlite3Export(benchmark::State& state) {
    const Installation install(static_cast<int>(state.range(0)));
    const std::string out = install.folder + "/export.csv";
    for (auto _ : state)
        check(state,
              runProgram(sqlite3, {"-header", "-separator", ";", install.database,
                                   "SELECT BrandNameShort, BrandNameLong, CompanyName, BrandCode FROM Brand ORDER BY rowid"},
                         {}, out),
              "sqlite3 failed");
}
BENCHMARK(BM_Sqlite3Export)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// After the imports, the table holds the last file's brands, each in its four columns (an
// import of each line into the first column, the others NULL, would be another job).
void checkImported(benchmark::State& state, const Installation& install, int f) {
    SQLite::Database db(install.database, SQLite::OPEN_READONLY);
    SQLite::Statement q(db, "SELECT count(*) FROM Brand WHERE BrandCode IS NOT NULL AND CompanyName LIKE ?");
    q.bind(1, f ? "Firm %" : "Company %");
    if (!q.executeStep() || q.getColumn(0).getInt() != static_cast<int>(state.range(0)))
        state.SkipWithError("the table does not hold the imported brands");
}

void BM_AdminImport(benchmark::State& state) {
    const Installation install(static_cast<int>(state.range(0)));
    int f = 0;
    for (auto _ : state) {
        f = 1 - f;
        check(state, runProgram(admin, {"--root", install.folder, "brands", "import", install.file(f), "--replace"}),
              "import failed");
    }
    checkImported(state, install, f);
}
BENCHMARK(BM_AdminImport)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sqlite3Import(benchmark::State& state) {
    const Installation install(static_cast<int>(state.range(0)));
    int f = 0;
    for (auto _ : state) {
        f = 1 - f;
        check(state,
              runProgram(sqlite3, {install.database, "-cmd", "BEGIN", "-cmd", "DELETE FROM Brand", "-cmd", ".mode csv",
                                   "-cmd", ".separator ;", "-cmd", ".import --skip 1 " + install.file(f) + " Brand",
                                   "COMMIT"}),
              "sqlite3 failed");
    }
    checkImported(state, install, f);
}
BENCHMARK(BM_Sqlite3Import)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
