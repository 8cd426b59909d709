// What the change log costs a write: the records of one timer write to five machines appended
// in their transaction to a log that already holds many records, against the floor of the same
// rows inserted through SQLiteCpp on a connection kept open, into the log's table with its index.
#include "bench/support/bench_main.h"
#include "bench/support/temporary_installation.h"
#include "settings/change_log.h"

#include <QFile>
#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

namespace {

std::vector<change_log::Record> fiveTimerRecords() {
    std::vector<change_log::Record> records;
    for (int n = 1; n <= 5; ++n) {
        change_log::Record r;
        r.what = change_log::what::timer;
        r.machine = n;
        r.level = 4;
        r.value = QStringLiteral("Ch1.M%1_T_zyk_fehler<.mM%1_md_timer>").arg(n);
        r.oldValue = QStringLiteral("30");
        r.newValue = QStringLiteral("45");
        r.sent = true;
        r.taken = true;
        r.reported = QStringLiteral("45");
        records.push_back(r);
    }
    return records;
}

void BM_AppendOneWritesRecords(benchmark::State& state) {
    TemporaryInstallation files;
    files.makeFolder(QStringLiteral("Parameter"));
    change_log::reset();
    for (int i = 0; i < state.range(0) / 5; ++i) change_log::append(fiveTimerRecords());
    for (auto _ : state) {
        if (!change_log::append(fiveTimerRecords())) std::abort();
    }
    change_log::reset();
}
BENCHMARK(BM_AppendOneWritesRecords)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The floor: the same five rows on a connection kept open, in one transaction.
void BM_FloorInsertFiveRowsOnAnOpenConnection(benchmark::State& state) {
    TemporaryInstallation files;
    SQLite::Database db(QFile::encodeName(files.path(QStringLiteral("floor.db"))).toStdString(),
                        SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("CREATE TABLE ChangeLog (id INTEGER PRIMARY KEY, at TEXT NOT NULL, panel TEXT, machine INTEGER,"
            " level INTEGER, what TEXT, value TEXT, old_value TEXT, new_value TEXT, sent INTEGER, taken INTEGER,"
            " reported TEXT)");
    db.exec("CREATE INDEX ChangeLog_at ON ChangeLog (at)");  // the log's own index, kept up by every insert
    for (auto _ : state) {
        SQLite::Transaction t(db);
        SQLite::Statement insert(db, "INSERT INTO ChangeLog (at, panel, machine, level, what, value, old_value,"
                                     " new_value, sent, taken, reported) VALUES (?, 'p', ?, 4, 'timer', ?, '30', '45',"
                                     " 1, 1, '45')");
        for (int n = 1; n <= 5; ++n) {
            insert.reset();
            insert.bind(1, "2026-12-25T10:00:00.000Z");
            insert.bind(2, n);
            insert.bind(3, "Ch1.M1_T_zyk_fehler<.mM1_md_timer>");
            insert.exec();
        }
        t.commit();
    }
}
BENCHMARK(BM_FloorInsertFiveRowsOnAnOpenConnection)->Unit(benchmark::kMicrosecond);

}  // namespace
int main(int argc, char** argv) { return runBenchmarks(argc, argv, BenchApplication::Core); }
