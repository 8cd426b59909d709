// tessaro-line-check as a process against tessaro-line-sim on a real broker: the simulator
// keeps the contract, and each fault that it is started with is named.
#include "tests/outside/mqtt/broker.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The output holds standard output and error together, in the order they arrived. The status is
// the exit code: the tests expect 0 for a kept contract and 1 for a failed check.
struct CheckRun {
    int status = -1;
    QString output;
};

class LineCheck : public ::testing::Test {
protected:
    // Asks the simulator to end and kills it if it hasn't within 3 seconds, so that none outlives
    // its test.
    void TearDown() override {
        if (sim.state() != QProcess::NotRunning) {
            sim.terminate();
            if (!sim.waitForFinished(3000)) sim.kill();
        }
    }
    void startSim(const QStringList& faults) {
        QStringList args{QStringLiteral("--root"), QStringLiteral(TESSARO_SAMPLE), QStringLiteral("--link"), broker.address(),
                         QStringLiteral("--verbose")};
        for (const QString& f : faults) args << QStringLiteral("--fault") << f;
        sim.setProcessChannelMode(QProcess::MergedChannels);
        sim.start(QStringLiteral(TESSARO_LINE_SIM), args);
        ASSERT_TRUE(sim.waitForStarted(5000));
        QString out;
        // Waits at most 500 times 20 ms, about 10 seconds. The output is collected over the turns
        // because the text may arrive in pieces.
        for (int i = 0; i < 500 && !out.contains(QLatin1String("connected to")); ++i) {
            sim.waitForReadyRead(20);
            out += QString::fromUtf8(sim.readAll());
        }
        ASSERT_TRUE(out.contains(QLatin1String("connected to"))) << out.toStdString();
        QThread::msleep(200);  // its retained states published
    }
    CheckRun check(const QStringList& extra = {}) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(TESSARO_LINE_CHECK), QStringList{QStringLiteral("--ttl"), QStringLiteral("600")} + extra +
                                                        QStringList{broker.address()});
        // EXPECT and not ASSERT, because an ASSERT returns without a value and can't stand in a
        // function that returns one.
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAll())};
    }

    test_broker::Broker broker;
    QProcess sim;
};

TEST_F(LineCheck, TheSimulatorKeepsTheContract) {
    startSim({});
    const CheckRun r = check();
    EXPECT_EQ(r.status, 0) << r.output.toStdString();
    EXPECT_FALSE(r.output.contains(QLatin1String("FAIL"))) << r.output.toStdString();
    // Refusals are part of the contract: the check provokes them, and the simulator passes by
    // refusing with the right reason.
    EXPECT_TRUE(r.output.contains(QLatin1String("is refused: unknownVariable"))) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QLatin1String("is refused: outOfLimits"))) << r.output.toStdString();
}

TEST_F(LineCheck, EachFaultOfTheSimulatorIsNamed) {
    const std::vector<std::pair<QString, const char*>> cases = {
        {QStringLiteral("no-status"), "no machine side says"},
        {QStringLiteral("no-answer"), "is not answered within its time to live"},
        {QStringLiteral("no-reason"), "a refusal needs its \"reason\""},
        {QStringLiteral("no-limits"), "takes 32767, far outside any timer's limits"},
        {QStringLiteral("wrong-type"), "_md_timer>' is reported as String, not as Integer"},
        {QStringLiteral("missing-state"), "'parameter<.maschinenanzahl>' is not reported"},
        {QStringLiteral("panel-variables"), "'Ch-1.intern<.passwort>' is published by the line"},
    };
    // A fault has to give exit code 1 and also its own finding, so a run that fails for another
    // reason doesn't count.
    for (const auto& [fault, finding] : cases) {
        broker.stop();
        broker.start();  // no retained state of the run before
        startSim({fault});
        const CheckRun r = check();
        EXPECT_EQ(r.status, 1) << fault.toStdString() << "\n" << r.output.toStdString();
        bool named = false;
        // The text must stand in a line that starts with FAIL; the same words in a line about
        // something that passed are not enough.
        for (const QString& l : r.output.split(u'\n'))
            named = named || (l.startsWith(QLatin1String("FAIL")) && l.contains(QString::fromUtf8(finding)));
        EXPECT_TRUE(named) << fault.toStdString() << "\n" << r.output.toStdString();
        // The same QProcess is started again in the next turn, which it refuses while the old
        // simulator still runs.
        sim.terminate();
        sim.waitForFinished(3000);
    }
}

TEST_F(LineCheck, ABrokerThatIsNotThereAndABadCommandLine) {
    // The address is still well formed, so the check gets as far as connecting and reports a
    // failure with 1.
    broker.stop();
    const CheckRun down = check();
    EXPECT_EQ(down.status, 1) << down.output.toStdString();
    EXPECT_TRUE(down.output.contains(QLatin1String("FAIL"))) << down.output.toStdString();
    QProcess bad;
    bad.start(QStringLiteral(TESSARO_LINE_CHECK), {QStringLiteral("mqtt://127.0.0.1:1883")});  // no topic root
    ASSERT_TRUE(bad.waitForFinished(10000));
    // Code 2 keeps a wrong command line apart from a line that fails the check.
    EXPECT_EQ(bad.exitCode(), 2);
}

}  // namespace
