// brands import killed at random moments, many times, while it stores a list and its record:
// afterwards the table is the old list and the log has no record of it, or the table is the new
// list and the log has its record, never one without the other. TESSARO_KILLS sets the number
// of kills, TESSARO_KILL_SEED replays a run's moments (tests/support/kill_runs.h).
#include "tables_fixture.h"
#include "tests/support/kill_runs.h"

#include <QElapsedTimer>
#include <QThread>

#include <random>

namespace {

int importRecords(const QString& log) {
    if (!QFile::exists(log)) return 0;
    SQLite::Database db(log.toStdString(), SQLite::OPEN_READWRITE);  // rolls back what a kill left
    SQLite::Statement s(db, "SELECT count(*) FROM sqlite_master WHERE name = 'ChangeLog'");
    if (!s.executeStep() || s.getColumn(0).getInt() == 0) return 0;
    SQLite::Statement count(db, "SELECT count(*) FROM ChangeLog WHERE what = 'brand list'");
    count.executeStep();
    return count.getColumn(0).getInt();
}

TEST_F(Tables, AKilledImportLeavesTheOldListWithoutItsRecordOrTheNewOneWithIt) {
    const QByteArray header = "BrandNameShort;BrandNameLong;CompanyName;BrandCode\n";
    QByteArray lists[2] = {header, header};
    for (int i = 0; i < 40; ++i) {
        lists[0] += "A" + QByteArray::number(i) + ";First list;F;" + QByteArray::number(i) + "\n";
        lists[1] += "B" + QByteArray::number(i) + ";Second list;G;" + QByteArray::number(i) + "\n";
    }
    write("0.csv", lists[0]);
    write("1.csv", lists[1]);
    brands({});
    ASSERT_EQ(run({"brands", "import", file("0.csv")}).code, 0);
    const std::string tables[2] = {table(), (run({"brands", "import", file("1.csv")}), table())};
    ASSERT_NE(tables[0], tables[1]);
    const QString log = file("root/Parameter/ChangeLog.db");
    int records = importRecords(log);
    ASSERT_EQ(records, 2);

    // How long an import takes here, to start the kills near its end.
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 3; ++i) run({"brands", "import", file(i % 2 == 0 ? "0.csv" : "1.csv")});
    const int runMs = std::max<int>(1, static_cast<int>(timer.elapsed() / 3));
    records += 3;
    int current = 0;  // the list the table holds

    const int kills = kill_runs::killCount();
    std::mt19937 random{kill_runs::killSeed("AKilledImport", kill_runs::freshSeed())};
    int keptOld = 0, tookNew = 0, finished = 0;
    // The moment of the kill follows the import's store: later after a kill that left the old
    // list, earlier after a run that ended before its kill. A fixed window would fall mostly
    // on one side of the store whenever the machine is busier or idler than while it was timed.
    double aimUs = runMs * 800.0;
    for (int i = 0; i < kills; ++i) {
        const int next = 1 - current;
        QProcess child;
        kill_runs::startToBeKilled(child, QStringLiteral(TESSARO_ADMIN),
                                   {"--root=" + file("root"), "brands", "import", file(QString::number(next) + ".csv")});
        ASSERT_TRUE(child.waitForStarted(10000));
        QThread::usleep(static_cast<unsigned long>(std::uniform_real_distribution<double>(aimUs * 0.7, aimUs * 1.3)(random)));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));
        const bool ended = child.exitStatus() == QProcess::NormalExit;
        if (ended) ++finished;
        const std::string now = table();
        const int nowRecords = importRecords(log);
        if (now == tables[current]) {
            ASSERT_EQ(nowRecords, records) << "kill " << i << ": the old list with a record of the new one";
            ++keptOld;
            aimUs *= 1.15;
        } else {
            ASSERT_EQ(now, tables[next]) << "kill " << i << ": neither list";
            ASSERT_EQ(nowRecords, records + 1) << "kill " << i << ": the new list without its record";
            ++records;
            current = next;
            ++tookNew;
            if (ended) aimUs *= 0.85;
        }
    }
    std::printf("brands import: %d kills over %d ms runs: %d left the old list, %d the new one with its record "
                "(%d ended before the kill)\n",
                kills, runMs, keptOld, tookNew, finished);
    EXPECT_GT(keptOld, 0);
    EXPECT_GT(tookNew, 0);
}

}  // namespace
