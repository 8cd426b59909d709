// The brand list's two database operations on brand tables of 10, 100 and 1,000 rows (the
// list holds 100: a larger table is reported once per reading and its other rows are left
// alone), each beside its floor in the same run:
//   - StartTrue: Start_S with True on a shown control (read the table, preselect the start
//     brand, place the page, set the ten rows), then the control repainted, so that its rows
//     are painted; floor: open the file, read the four columns of the rows, close, then ten
//     labels of the rows' size and font given their texts and painted.
//   - OkEditMode: Ok in edit mode (store the list over the table's rows in one transaction,
//     then the two events); floor: open, one transaction of the same updates through one
//     prepared statement, close.
//   - StoreAlone: the same write-back without the change log's record of it (the brand store's
//     own transaction alone, as Ok runs it), beside the same floor: the log is a file of its
//     own with its own commit and sync, a floor of its own.
// The installation lives in a temporary folder on the same file system as the tests'.
#include "bench/support/bench_main.h"
#include "bench/support/counted_reports.h"
#include "bench/support/temporary_installation.h"
#include "common/module_state.h"
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/variable_names.h"
#include "outside/kit/vws_index.h"
#include "selection/brand_store.h"
#include "selection/selection.h"
#include "common/error_reporting.h"
#include "common/file_names.h"
#include "tests/outside/host/picture_files.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

QString text(const char* stem, int n) { return QLatin1String(stem) + QString::number(n); }

// The list that the floors of the write-back store: the rows the control holds (100 at most),
// as plain strings, made before the timing.
std::vector<std::array<std::string, 4>> floorList(int rows) {
    std::vector<std::array<std::string, 4>> list;
    for (int n = 1; n <= std::min(rows, 100); ++n) {
        list.push_back({text("B", n).toStdString(), text("Long brand name ", n).toStdString(),
                        text("Company ", n).toStdString(), text("C", n).toStdString()});
    }
    return list;
}

// The rowids of the rows the list holds, read as the store reads them.
std::vector<int64_t> listRowids(SQLite::Database& db) {
    std::vector<int64_t> rowids;
    SQLite::Statement ids(db, "SELECT rowid FROM Brand ORDER BY rowid LIMIT 100");
    while (ids.executeStep()) rowids.push_back(ids.getColumn(0).getInt64());
    return rowids;
}

// A sample installation with a brand table of `rows` rows.
class Installation {
public:
    explicit Installation(int rows) {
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
        for (int n = 1; n <= rows; ++n) {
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

// The rows of the list the start chooses: the brand in the middle of the table.
int chosenOf(int rows) { return rows > 100 ? 60 : (rows + 1) / 2; }

// A control shown in a panel-sized window, every event of the showing processed.
struct ShownSelection {
    ShownSelection() {
        window.resize(1280, 1024);
        selection = new Selection(&window);
        window.show();
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    }
    QWidget window;
    Selection* selection = nullptr;
};

void StartTrue(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Installation install(rows);
    ShownSelection shown;
    Selection& s = *shown.selection;
    const BenchReports reports;
    const int n = chosenOf(rows);
    const QString lang = text("Long brand name ", n), kurz = text("B", n), firma = text("Company ", n), code = text("C", n);
    for (auto _ : state) {
        s.Start_S(QString(), lang, kurz, firma, code, true);
        s.repaint();
    }
    reports.put(state);
    const int expected = rows > 100 ? 100 : rows;
    if (s.state().Anzahl != expected || s.state().Gewaehlt != n || reports.count() != (rows > 100 ? static_cast<int>(state.iterations()) : 0))
        state.SkipWithError("unexpected state");
}
BENCHMARK(StartTrue)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void StartTrueFloor(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Installation install(rows);
    // Ten labels where the control's rows are, with their font and colours.
    ShownSelection shown;
    QWidget page(&shown.window);
    page.setGeometry(shown.selection->geometry());
    QLabel* labels[10] = {};
    const QList<VWSIndex*> rowsShown = shown.selection->findChildren<VWSIndex*>();
    if (rowsShown.size() < 10) std::abort();
    for (int i = 0; i < 10; ++i) {
        labels[i] = new QLabel(&page);
        labels[i]->setGeometry(QRect(rowsShown[i]->mapTo(shown.selection, QPoint()), rowsShown[i]->size()));
        labels[i]->setFont(rowsShown[i]->font());
        labels[i]->setAutoFillBackground(true);
    }
    shown.selection->hide();
    page.show();
    QCoreApplication::processEvents();
    const int first = std::max(0, chosenOf(rows) - 1);
    for (auto _ : state) {
        SQLite::Database db(install.path(), SQLite::OPEN_READWRITE);
        SQLite::Statement q(db, "SELECT BrandNameShort, BrandNameLong, CompanyName, BrandCode FROM Brand ORDER BY rowid");
        QString shortNames[100];
        int read = 0;
        while (read < 100 && q.executeStep()) {
            for (int c = 0; c < 4; ++c) {
                const SQLite::Column col = q.getColumn(c);
                const QString value = QString::fromUtf8(col.getText(), col.getBytes());
                if (c == 0) shortNames[read] = value;
            }
            ++read;
        }
        const int top = std::min(first, std::max(0, read - 10));
        for (int i = 0; i < 10 && top + i < read; ++i) labels[i]->setText(shortNames[top + i]);
        page.repaint();
    }
}
BENCHMARK(StartTrueFloor)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void OkEditMode(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Installation install(rows);
    Selection s;
    s.Start_E(QStringLiteral("Tessaro"), QString(), QString(), QString(), QString(), true);
    const BenchReports reports;
    for (auto _ : state) s.Ok_Click();
    reports.put(state);
    if (s.state().Anzahl != std::min(rows, 100) || reports.count()) state.SkipWithError("unexpected state");
}
BENCHMARK(OkEditMode)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void StoreAlone(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Installation install(rows);
    Selection s;
    s.Start_E(QStringLiteral("Tessaro"), QString(), QString(), QString(), QString(), true);
    const BenchReports reports;
    bool stored = true;
    for (auto _ : state) {
        const Procedure p{QStringLiteral("Ok_Click")};
        stored = writeBrandTable(HoleDateiNamen(kBrandDatabase), s.state(), p).stored && stored;
    }
    reports.put(state);
    if (!stored || s.state().Anzahl != std::min(rows, 100) || reports.count()) state.SkipWithError("unexpected state");
}
BENCHMARK(StoreAlone)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void OkEditModeFloor(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Installation install(rows);
    const auto list = floorList(rows);
    for (auto _ : state) {
        SQLite::Database db(install.path(), SQLite::OPEN_READWRITE);
        db.exec("BEGIN IMMEDIATE");
        const std::vector<int64_t> rowids = listRowids(db);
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
BENCHMARK(OkEditModeFloor)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Not a floor: the floor's updates, each in a savepoint of its own (prepared once), to tell
// what the savepoints that keep a refused row as it was cost on their own.
void OkEditModeFloorWithSavepoints(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    Installation install(rows);
    const auto list = floorList(rows);
    for (auto _ : state) {
        SQLite::Database db(install.path(), SQLite::OPEN_READWRITE);
        db.exec("BEGIN IMMEDIATE");
        const std::vector<int64_t> rowids = listRowids(db);
        SQLite::Statement update(db, "UPDATE Brand SET BrandNameShort = ?, BrandNameLong = ?, CompanyName = ?, "
                                     "BrandCode = ? WHERE rowid = ?");
        SQLite::Statement savepoint(db, "SAVEPOINT one_change");
        SQLite::Statement release(db, "RELEASE one_change");
        for (std::size_t i = 0; i < rowids.size(); ++i) {
            savepoint.exec();
            savepoint.reset();
            for (int c = 0; c < 4; ++c) update.bind(c + 1, list[i][static_cast<std::size_t>(c)]);
            update.bind(5, static_cast<int64_t>(rowids[i]));
            update.exec();
            update.reset();
            release.exec();
            release.reset();
        }
        db.exec("COMMIT");
    }
}
BENCHMARK(OkEditModeFloorWithSavepoints)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, BenchApplication::Widgets); }
