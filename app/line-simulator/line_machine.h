#pragma once
// The simulated machine line on a broker: the embedded server's simulated machine (seeded
// from the installation, brand takeover through command cell b1) behind the line's topics.
//   - every variable and cell is published as a retained state topic, again after each
//     (re)connection (a restarted broker may have lost them), and each change after a
//     command;
//   - commands (ROOT/cmd/var/NAME, ROOT/cmd/cell/SHEET) are carried out on the program's
//     main thread in the order they came; a command seen before (the same panel run and
//     number) is carried out only once;
//   - faults for tests and demonstrations: a slow machine, one that ignores the takeover,
//     machines that answer nothing.
#include "app/line-simulator/sim_options.h"
#include "outside/mqtt/link_settings.h"
#include "outside/mqtt/topics.h"
#include "values/variant.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <atomic>
#include <deque>

struct mosquitto;
class EmbeddedServer;

class LineMachine {
public:
    LineMachine(EmbeddedServer& server, const SimOptions& options, plant_link::LinkSettings settings);
    ~LineMachine();
    LineMachine(const LineMachine&) = delete;
    LineMachine& operator=(const LineMachine&) = delete;

    // Starts talking to the broker (it connects again by itself after a loss). False with the
    // reason when the client cannot start (bad TLS files, an unreadable password file).
    bool start(QString& why);

    // Carries out one command as it came from the broker (main thread).
    void command(const QByteArray& topic, const QByteArray& payload);
    // Publishes every state whose payload differs from what was last published; all of them
    // after a (re)connection.
    void publishChanges(bool all = false);

private:
    bool seen(const QString& from, const QString& run, qint64 seq);
    bool awayVariable(const QString& name) const;
    void say(const QString& line) const;

    EmbeddedServer& server_;
    SimOptions options_;
    plant_link::LinkSettings settings_;
    plant_link::Topics topics_;
    QByteArray password_;
    mosquitto* mosq_ = nullptr;
    QHash<QByteArray, QByteArray> published_;  // topic -> payload last published
    QSet<QString> seenCommands_;
    std::deque<QString> seenOrder_;
    QObject context_;
};
