#pragma once
// The simulated machine line on a broker: the embedded server's simulated machine (seeded
// from the installation, brand takeover through command cell b1) behind the line's topics,
// a machine side as docs/plant-link.md asks of one.
//   - it announces itself: a retained status (online, start, version, the machines it serves)
//     on every connection, an offline status as its last will and on a clean stop;
//   - every variable and cell is published as a retained state topic, again after each
//     (re)connection (a restarted broker may have lost them), and each change after a
//     command; the panels' own variables (panel_context.h) are not the line's and stay out;
//   - commands (ROOT/cmd/var/NAME, ROOT/cmd/cell/SHEET) are carried out on the program's
//     main thread in the order they came, each answered on its reply topic: accepted, or
//     refused with a reason (a variable it does not have, a value of another type, a timer
//     outside the definitions' limits, a command past its time to live); a command seen
//     before (the same panel run and number) is carried out only once;
//   - faults for tests and demonstrations: a slow machine, one that ignores the takeover,
//     machines that answer nothing, and breaches of the contract (SimOptions::faults).
#include "app/line-simulator/sim_options.h"
#include "outside/mqtt/line_contract.h"
#include "outside/mqtt/link_settings.h"
#include "outside/mqtt/topics.h"
#include "values/variant.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>

#include <atomic>
#include <chrono>
#include <deque>
#include <optional>

struct mosquitto;
namespace tessaro { class EmbeddedServer; }

class LineMachine {
public:
    LineMachine(EmbeddedServer& server, const SimOptions& options, plant_link::LinkSettings settings);
    ~LineMachine();  // a clean stop: the offline status, then a goodbye
    LineMachine(const LineMachine&) = delete;
    LineMachine& operator=(const LineMachine&) = delete;

    // Starts talking to the broker (it connects again by itself after a loss). False with the
    // reason when the client cannot start (bad TLS files, an unreadable password file).
    bool start(QString& why);

    // One command as it came from the broker, with what MQTT 5 carried beside it.
    struct Incoming {
        QByteArray topic, payload;
        QByteArray responseTopic, correlation;  // empty: none given
        std::chrono::steady_clock::time_point received;
        std::optional<std::chrono::steady_clock::time_point> expires;  // from the message expiry
    };
    // Carries out one command and answers it (main thread).
    void command(const Incoming& in);
    // Publishes every state whose payload differs from what was last published; all of them
    // after a (re)connection.
    void publishChanges(bool all = false);

private:
    struct Verdict {
        bool accepted = true;
        QString reason, text;
    };
    bool seen(const QString& from, const QString& run, qint64 seq);
    // Whether `name` is a variable of one of the machines in `machines` (their designations).
    static bool machineVariable(const QStringList& machines, const QString& name);
    bool fault(const char* name) const;
    Verdict checkVariable(const QString& name, const Variant& value) const;
    // The timer's limits (Min, Max) from the definitions of the installation; none when it has none.
    std::optional<std::pair<double, double>> timerLimits() const;
    void answer(const Incoming& in, const QJsonObject& command, const Verdict& verdict);
    // Publishes the machine side's status, retained; the message id, or -1 when nothing went out.
    int publishStatus(bool online);
    void say(const QString& line) const;

    EmbeddedServer& server_;
    SimOptions options_;
    plant_link::LinkSettings settings_;
    plant_link::Topics topics_;
    plant_link::PartyStatus status_;
    QByteArray statusTopic_;
    QByteArray password_;
    mosquitto* mosq_ = nullptr;
    std::atomic<int> lastConfirmed_{-1};  // the message id the broker acknowledged last
    QHash<QByteArray, QByteArray> published_;  // topic -> payload last published
    QSet<QString> seenCommands_;
    std::deque<QString> seenOrder_;
    QObject context_;
};
