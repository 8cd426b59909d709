// A long run of one panel against the simulator with the broker restarted every minute. Not
// part of the suite's normal run (it takes minutes): run it with
//   PLANT_LINK_SOAK_MINUTES=10 build/tests/app/line-simulator/line_sim_tests
//       --gtest_also_run_disabled_tests --gtest_filter='*Soak*'
// It prints the memory of the process after every minute; figures in docs/performance.
#include "tests/app/line-simulator/line_sim_fixture.h"

#include <QElapsedTimer>

#include <cstdio>
#include <fstream>

using namespace presets_test;

namespace {

// Resident memory of this process in KiB.
long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST_F(LineSim, DISABLED_SoakWithTheBrokerRestartedEveryMinute) {
    const int minutes = std::max(1, qEnvironmentVariableIntValue("PLANT_LINK_SOAK_MINUTES"));
    startSim();
    Tessaro& page = showOnLine();
    page.TimerZyklus.setEnabled(true);  // the real cyclic refresh, every 500 ms

    const QList<QStringList> brands = {{"BA", "Long brand A", "Company A", "C-100"},
                                       {"BB", "Long brand B", "Company B", "C-200"}};
    int brand = 0;
    int16_t timer = 30;
    std::size_t reportsBeyond = 0, reportsDuring = 0, boxesBeyond = 0, boxesDuring = 0;
    std::vector<long> memory;
    const auto run = [&](int ms) { MachineClient::waitUntil([] { return false; }, ms); };
    // One operator action while the link is up; it must come back from the machines.
    const auto act = [&](int step) {
        if (step % 2 == 0) {
            brand = 1 - brand;
            touch(page.Sollwert(1));
            pick(brand + 1);
            listButton(page.Selection->Ok);
            key(10);
            EXPECT_TRUE(linkWaits([&] { return brandRows() == brands[brand]; })) << brandRows().join('|').toStdString();
        } else {
            timer = static_cast<int16_t>(timer == 30 ? 45 : 30);
            touch(page.SollwertZahl(7));
            mask(QByteArray::number(timer).append('\r').constData());
            key(10);
            EXPECT_TRUE(linkWaits([&] { return lineVariable(timerOf(2)).toString() == QString::number(timer); }));
        }
    };

    QElapsedTimer clock;
    clock.start();
    for (int minute = 0; minute < minutes; ++minute) {
        // Operation until 54 s of the minute: an action every 5 s, the page ticking meanwhile;
        // then the outage and the reconnection fill the minute.
        const qint64 minuteStart = clock.elapsed();
        const std::size_t reports0 = reports().size(), boxes0 = boxes().size();
        for (int step = 0; clock.elapsed() - minuteStart < 54000; ++step) {
            act(step);
            run(static_cast<int>(std::min<qint64>(5000, 54000 - (clock.elapsed() - minuteStart))));
        }
        reportsBeyond += reports().size() - reports0;
        boxesBeyond += boxes().size() - boxes0;
        // The outage: the broker killed, 4 s down, started again; the page ticks on.
        const std::size_t reports1 = reports().size(), boxes1 = boxes().size();
        broker->stop();
        EXPECT_TRUE(linkWaits([&] { return link->status() == LinkStatus::serverDown; }));
        run(4000);
        simOutput.clear();
        broker->start();
        EXPECT_TRUE(linkWaits([&] { return link->status() == LinkStatus::connected; }, 20000));
        EXPECT_TRUE(waitForSim("connected to", 20000));
        // The line's values again, the first ticks after it, to the end of the minute.
        run(static_cast<int>(std::max<qint64>(1500, 60000 - (clock.elapsed() - minuteStart))));
        reportsDuring += reports().size() - reports1;
        boxesDuring += boxes().size() - boxes1;
        memory.push_back(residentKiB());
        std::printf("soak: minute %d, %.0f s, resident %ld KiB, reports beyond the outages %zu, during %zu\n",
                    minute + 1, static_cast<double>(clock.elapsed()) / 1000, memory.back(), reportsBeyond, reportsDuring);
        std::fflush(stdout);
    }
    // Every value right at the end: one more of each action, then the page, the line, the INI.
    act(0);
    act(1);
    EXPECT_EQ(brandRows(), brands[brand]);
    EXPECT_EQ(brandColours(), QList<int32_t>({kBlack, kBlack, kBlack, kBlack}));
    EXPECT_EQ(link->cell(QStringLiteral("_pp"), parseCell(QStringLiteral("b14"))).toString(), brands[brand][0]);
    for (int n = 1; n <= 2; ++n) EXPECT_EQ(lineVariable(timerOf(n)).toString(), QString::number(timer)) << n;
    EXPECT_TRUE(programIni().contains(QStringLiteral("ManualDowntimeTimer=%1\r\n").arg(timer)));
    EXPECT_EQ(reportsBeyond, 0u) << procedures().join(',').toStdString();
    EXPECT_EQ(boxesBeyond, 0u) << boxes().join('|').toStdString();
    // Flat memory: after the first minute (caches, the first pictures) it may not grow by more
    // than 4 MiB however long the run.
    if (memory.size() >= 2) {
        EXPECT_LT(memory.back() - memory.front(), 4096) << "KiB";
    }
    std::printf("soak: %d minutes, %d connections, reports during the outages %zu, boxes during them %zu\n", minutes,
                link->connections(), reportsDuring, boxesDuring);
}

}  // namespace
