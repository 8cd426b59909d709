// The brand master on a real PostgreSQL server that the program starts (tests/outside/brandmaster):
//   - the master's list of 100 brands into the panel's copy (a version that moved: the version
//     asked, the list fetched in one snapshot, the store's write-back, the copy's mark), beside
//     its floor: a bare SELECT of the same rows through libpq and the store's own write-back of
//     the same change, each measured alone;
//   - a change on one panel until every other panel has heard of it and read the new version,
//     with 200 panels' connections on one server: median and 99th percentile.
#include "bench/support/bench_main.h"
#include "bench/support/temporary_installation.h"
#include "common/error_reporting.h"
#include "outside/brandmaster/brand_master.h"
#include "outside/brandmaster/master_schema.h"
#include "outside/files/installed_file_service.h"
#include "selection/brand_store.h"
#include "selection/master_copy.h"
#include "selection/selection_state.h"
#include "tests/outside/brandmaster/pg_server.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <poll.h>

#include <QFile>
#include <SQLiteCpp/SQLiteCpp.h>
#include <algorithm>
#include <chrono>

using namespace brand_master;

namespace {

struct Master {
    test_pg::Server server;
    TemporaryInstallation install;
    MasterSettings settings;
    std::unique_ptr<PgConnection> writer;
    qint64 version = 0;

    Master() {
        if (!server.ready()) {
            std::fprintf(stderr, "PostgreSQL does not start: %s\n", qPrintable(server.why()));
            std::exit(1);
        }
        install.write(QStringLiteral("Parameter/master.password"), test_pg::kSuperPassword);
        QFile::setPermissions(install.path(QStringLiteral("Parameter/master.password")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        install.write(QStringLiteral("Parameter/PlantLink.ini"),
                      QStringLiteral("[BrandMaster]\r\nHosts=127.0.0.1:%1\r\nDatabase=postgres\r\nUser=tessaro_test\r\n"
                                     "PasswordFile=Parameter\\master.password\r\nSslMode=disable\r\nGroup=line1\r\n")
                          .arg(server.port())
                          .toUtf8());
        setInstallationRoot(install.path(QString()));
        {
            SQLite::Database db(copy().toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec("CREATE TABLE Brand (BrandNameShort TEXT, BrandNameLong TEXT, CompanyName TEXT, BrandCode TEXT)");
        }
        settings = readMasterSettings(nullptr);
        writer = connectMaster(settings);
        initSchema(*writer);
    }
    QString copy() const { return install.path(QStringLiteral("Parameter/Brand.mdb")); }

    // Lists whose every row differs from the last: a store has real work each time.
    static std::vector<MasterBrand> list(int count, qint64 round) {
        std::vector<MasterBrand> out;
        for (int i = 1; i <= count; ++i) {
            const QString n = QString::number(round * 1000 + i);
            out.push_back({QStringLiteral("B") + n, QStringLiteral("Long ") + n, QStringLiteral("Co ") + n,
                           QStringLiteral("C") + n});
        }
        return out;
    }
    void moveOn(int count) {
        const WriteResult w = writeList(*writer, settings.group, version, list(count, version + 1), QStringLiteral("bench"));
        version = w.version;
    }
};

Master& master() {
    static Master m;
    return m;
}

void MasterListIntoTheCopy(benchmark::State& state) {
    Master& m = master();
    const int count = static_cast<int>(state.range(0));
    const Procedure p{"bench"};
    for (auto _ : state) {
        state.PauseTiming();
        m.moveOn(count);
        state.ResumeTiming();
        master_copy::refresh(m.copy(), p);
    }
}
BENCHMARK(MasterListIntoTheCopy)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// Floor, part one: the same rows by one bare statement on an open connection.
void BareSelectOfTheList(benchmark::State& state) {
    Master& m = master();
    m.moveOn(static_cast<int>(state.range(0)));
    const QByteArray conninfo = QStringLiteral("host=127.0.0.1 port=%1 dbname=postgres user=tessaro_test password=%2 sslmode=disable")
                                    .arg(m.server.port())
                                    .arg(QLatin1String(test_pg::kSuperPassword))
                                    .toUtf8();
    PGconn* c = PQconnectdb(conninfo.constData());
    const char* group = "line1";
    for (auto _ : state) {
        PGresult* r = PQexecParams(c, "SELECT short_name, long_name, company, code FROM tessaro.brand WHERE list_group = $1 "
                                      "ORDER BY position",
                                   1, nullptr, &group, nullptr, nullptr, 0);
        benchmark::DoNotOptimize(PQntuples(r));
        PQclear(r);
    }
    PQfinish(c);
}
BENCHMARK(BareSelectOfTheList)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// Floor, part two: the store's own write-back of a list that changed in every row.
void StoreWriteBackOfTheList(benchmark::State& state) {
    Master& m = master();
    const int count = static_cast<int>(state.range(0));
    const Procedure p{"bench"};
    qint64 round = 5000;
    for (auto _ : state) {
        state.PauseTiming();
        SelectionState s;
        s.listReadComplete = true;
        for (const MasterBrand& b : Master::list(count, ++round)) {
            ++s.Anzahl;
            s.Liste(s.Anzahl) = BrandRecord{b.longName, b.shortName, b.company, b.code};
        }
        state.ResumeTiming();
        writeBrandTable(m.copy(), s, p);
    }
}
BENCHMARK(StoreWriteBackOfTheList)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// A change on one panel until each of `panels` others has heard of it and read the version.
void ChangeReachesEveryPanel(benchmark::State& state) {
    Master& m = master();
    const int panels = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<PgConnection>> others;
    for (int i = 0; i < panels; ++i) {
        others.push_back(connectMaster(m.settings));
        listen(*others.back());
    }
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        m.moveOn(10);
        std::vector<bool> done(static_cast<std::size_t>(panels), false);
        int left = panels;
        while (left > 0) {
            std::vector<pollfd> fds;
            std::vector<int> index;
            for (int i = 0; i < panels; ++i) {
                if (done[static_cast<std::size_t>(i)]) continue;
                fds.push_back({others[static_cast<std::size_t>(i)]->socket(), POLLIN, 0});
                index.push_back(i);
            }
            ::poll(fds.data(), fds.size(), 1000);
            for (std::size_t k = 0; k < fds.size(); ++k) {
                if (!(fds[k].revents & POLLIN)) continue;
                PgConnection& c = *others[static_cast<std::size_t>(index[k])];
                if (c.takeNotifications(kChannel).isEmpty()) continue;
                benchmark::DoNotOptimize(listVersion(c, m.settings.group));
                done[static_cast<std::size_t>(index[k])] = true;
                --left;
            }
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        samples.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["median_ms"] = samples[samples.size() / 2];
        state.counters["p99_ms"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    }
}
BENCHMARK(ChangeReachesEveryPanel)->Arg(20)->Arg(200)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
int main(int argc, char** argv) { return runBenchmarks(argc, argv, BenchApplication::Core); }
