// The brand list's two database operations on a table of 100 brands, each beside its floor:
//   - StartTrue: Start_S with True (read the table, preselect the start brand, place the page,
//     draw the ten rows); floor: open the file, read the four columns of 100 rows, close.
//   - OkEditMode: Ok in edit mode (store 100 brands over 100 rows in one transaction, then
//     the two events); floor: open, one transaction of 100 updates through one prepared
//     statement, close.
// The installation lives in a temporary folder on the same file system as the tests'.
#include "bench/support/bench_main.h"
#include "bench/support/counted_reports.h"
#include "bench/support/temporary_installation.h"
#include "common/module_state.h"
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/variable_names.h"
#include "selection/selection.h"
#include "tests/outside/host/picture_files.h"

#include <QFile>
#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

QString text(const char* stem, int n) { return QLatin1String(stem) + QString::number(n); }

// A sample installation with a brand table of 100 rows.
class Installation {
public:
    Installation() {
        resetCommonState();
        embeddedServer().setVariable(ProcessVariable::aufloesung(), Variant(int16_t{1280}));
        embeddedServer().setVariable(ProcessVariable::arabisch(), Variant(false));
        countReports();
        for (const char* name : {"Standard/OK_1280.gif", "Standard/ESC_1280.gif", "Standard/F_up_1280.gif",
                                 "Standard/F_down_1280.gif", "Tessaro/Tessaro_Neu_1280.gif",
                                 "Tessaro/Tessaro_Abbruch_1280.gif", "Tessaro/Tessaro_OK_1280.gif"}) {
            files.write(QLatin1String(name), picture_files::gif());
        }
        files.makeFolder(QStringLiteral("Parameter"));
        SQLite::Database db(path(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE Brand (BrandNameShort TEXT, BrandNameLong TEXT, CompanyName TEXT, BrandCode TEXT)");
        SQLite::Transaction t(db);
        SQLite::Statement insert(db, "INSERT INTO Brand VALUES (?, ?, ?, ?)");
        for (int n = 1; n <= 100; ++n) {
            insert.bind(1, text("B", n).toStdString());
            insert.bind(2, text("Long brand name ", n).toStdString());
            insert.bind(3, text("Company ", n).toStdString());
            insert.bind(4, text("C", n).toStdString());
            insert.exec();
            insert.reset();
        }
        t.commit();
    }
    std::string path() const { return QFile::encodeName(files.path(QStringLiteral("Parameter/Brand.mdb"))).toStdString(); }
    TemporaryInstallation files;
};

void StartTrue(benchmark::State& state) {
    Installation install;
    Selection s;
    for (auto _ : state) {
        s.Start_S(QString(), "Long brand name 60", "B60", "Company 60", "C60", true);
        benchmark::DoNotOptimize(s.state().Gewaehlt);
    }
    if (s.state().Anzahl != 100 || s.state().Gewaehlt != 60 || reportsSoFar()) state.SkipWithError("unexpected state");
}
BENCHMARK(StartTrue)->Unit(benchmark::kMicrosecond);

void StartTrueFloor(benchmark::State& state) {
    Installation install;
    for (auto _ : state) {
        SQLite::Database db(install.path(), SQLite::OPEN_READWRITE);
        SQLite::Statement q(db, "SELECT BrandNameShort, BrandNameLong, CompanyName, BrandCode FROM Brand ORDER BY rowid");
        int rows = 0;
        while (q.executeStep()) {
            for (int c = 0; c < 4; ++c) {
                const SQLite::Column col = q.getColumn(c);
                benchmark::DoNotOptimize(QString::fromUtf8(col.getText(), col.getBytes()));
            }
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(StartTrueFloor)->Unit(benchmark::kMicrosecond);

void OkEditMode(benchmark::State& state) {
    Installation install;
    Selection s;
    s.Start_E(QStringLiteral("Tessaro"), QString(), QString(), QString(), QString(), true);
    for (auto _ : state) s.Ok_Click();
    if (s.state().Anzahl != 100 || reportsSoFar()) state.SkipWithError("unexpected state");
}
BENCHMARK(OkEditMode)->Unit(benchmark::kMicrosecond);

void OkEditModeFloor(benchmark::State& state) {
    Installation install;
    std::vector<std::array<std::string, 4>> list;
    for (int n = 1; n <= 100; ++n) {
        list.push_back({text("B", n).toStdString(), text("Long brand name ", n).toStdString(),
                        text("Company ", n).toStdString(), text("C", n).toStdString()});
    }
    for (auto _ : state) {
        SQLite::Database db(install.path(), SQLite::OPEN_READWRITE);
        db.exec("BEGIN IMMEDIATE");
        std::vector<int64_t> rowids;
        SQLite::Statement ids(db, "SELECT rowid FROM Brand ORDER BY rowid");
        while (ids.executeStep()) rowids.push_back(ids.getColumn(0).getInt64());
        SQLite::Statement update(db, "UPDATE Brand SET BrandNameShort = ?, BrandNameLong = ?, CompanyName = ?, "
                                     "BrandCode = ? WHERE rowid = ?");
        for (std::size_t i = 0; i < rowids.size(); ++i) {
            for (int c = 0; c < 4; ++c) update.bind(c + 1, list[i][static_cast<std::size_t>(c)]);
            update.bind(5, static_cast<int64_t>(rowids[i]));
            update.exec();
            update.reset();
        }
        db.exec("COMMIT");
    }
}
BENCHMARK(OkEditModeFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, BenchApplication::Widgets); }
