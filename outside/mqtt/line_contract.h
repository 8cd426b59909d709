#pragma once
// The parts of the line contract beyond values (docs/plant-link.md): every party's status,
// the answers to commands, and what a command carries to be answered. Shared by the panel's
// link, the line simulator and tessaro-line-check, so that all three read one format.
//
//   ROOT/status/CLIENT   retained, by every party about itself:
//       {"online":true,"role":"panel","client":"panel-1","start":"2027-01-02T08:55:00.123Z",
//        "run":"9f3c…","version":"1.0.0"}         a machine side adds "machines":["M1","M2"]
//     and as its last will (and on a clean stop, then with "at"): the same with "online":false.
//   ROOT/reply/CLIENT    not retained, by a machine side to the panel CLIENT:
//       {"from":"panel-1","run":"9f3c…","seq":12,"result":"accepted"}
//       {"from":"panel-1","run":"9f3c…","seq":13,"result":"refused","reason":"outOfLimits",
//        "text":"… must be from 10 to 3600"}
//
// A command carries, beside its value, "from", "run", "seq", "ttl" (its time to live in
// milliseconds) and "reply" (the topic of its answer); over MQTT 5 the same travel as the
// response topic, the correlation data ("RUN:SEQ") and the message expiry interval.
#include "outside/mqtt/topics.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace plant_link {

inline constexpr int kDefaultCommandTtlMs = 5000;
// How long after a command's time to live a panel still waits for its answer: the way back.
inline constexpr int kAnswerGraceMs = 1000;

QByteArray statusTopic(const Topics& topics, const QString& client);
QByteArray statusFilter(const Topics& topics);  // ROOT/status/+
QByteArray replyTopic(const Topics& topics, const QString& client);

// Which contract topic a topic under the root is; the client level decoded.
enum class ContractTopic { None, Status, Reply };
ContractTopic readContractTopic(const Topics& topics, QByteArrayView topic, QString& client);

// One party's status.
struct PartyStatus {
    bool online = false;
    QString role;          // "panel", "machine" or "check"
    QString client;
    QDateTime start;       // UTC: when the party started (its link, for a panel)
    QString run;           // one per start
    QString version;
    QStringList machines;  // a machine side: the designations it serves; empty: the whole line
    QDateTime at;          // an offline status of a clean stop: when; invalid in a last will
};
QByteArray encodeStatus(const PartyStatus& status);
// False with the reason for a payload that is not a status (no "online" Boolean, no client).
bool decodeStatus(const QByteArray& payload, PartyStatus& status, QString& why);

// A machine side's answer to one command.
struct Answer {
    QString from, run;
    qint64 seq = 0;
    bool accepted = false;
    QString reason;  // refused: a RefusalReason name (outside/processdata/line_parties.h)
    QString text;
};
QByteArray encodeAnswer(const Answer& answer);
bool decodeAnswer(const QByteArray& payload, Answer& answer, QString& why);

// The correlation data of a command, "RUN:SEQ".
QByteArray correlationOf(const QString& run, qint64 seq);

// The machine a variable belongs to: "Ch1.M2_…" belongs to "M2"; every other variable (and
// every cell) to the line, an empty designation.
QString machineOfVariable(const QString& name);
// Whether a machine side's status says that it serves the machine (empty: the line).
bool serves(const PartyStatus& status, const QString& designation);

}  // namespace plant_link
