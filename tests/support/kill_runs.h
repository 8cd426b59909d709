#pragma once
// How many times the crash tests kill their writer, and the seed of the random moments, both
// from the environment so that a long run or a failed one can be made again:
//   TESSARO_KILLS=1000      kills per test (default 60)
//   TESSARO_KILL_SEED=1234  the seed that a test printed (default: the test's own)
// The seed in use is printed by each test, so that a failure names the run that replays it.
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <random>

namespace kill_runs {

inline constexpr int defaultKills = 60;

inline int killCount() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("TESSARO_KILLS", &ok);
    return ok && n > 0 ? n : defaultKills;
}

// The seed from TESSARO_KILL_SEED, else `fallback`; printed with the test's name.
inline uint32_t killSeed(const char* test, uint32_t fallback) {
    bool ok = false;
    const QByteArray text = qgetenv("TESSARO_KILL_SEED");
    const uint32_t fromEnvironment = text.toUInt(&ok);
    const uint32_t seed = ok ? fromEnvironment : fallback;
    std::printf("%s: %d kills, seed %u (TESSARO_KILL_SEED=%u TESSARO_KILLS=%d replays them)\n", test, killCount(), seed,
                seed, killCount());
    std::fflush(stdout);
    return seed;
}

// A fresh seed from the system's random source, for tests whose moments should differ per run.
inline uint32_t freshSeed() { return std::random_device{}(); }

// Starts `child` to be killed: under the address sanitizer without its leak check, which runs
// as the program exits and, cut off there by the kill, leaves a report that it could not stop
// the program's threads. The programs' leaks are checked where they run to their end.
inline void startToBeKilled(QProcess& child, const QString& program, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (environment.contains(QStringLiteral("ASAN_OPTIONS"))) {
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    }
    child.setProcessEnvironment(environment);
    child.start(program, arguments);
}

}  // namespace kill_runs
