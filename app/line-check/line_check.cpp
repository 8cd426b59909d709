/*
 * Acts as a panel towards a running line and turns what it sees into a list of good and failed
 * findings. The messages that arrive after subscribing are sorted into one snapshot, and the
 * status and state checks judge only that snapshot. The state check also collects the machine
 * designations, from which the command check picks a timer, so the commands must come last.
 * Commands go out one at a time, each waiting for the answer that carries its own run and sequence
 * number. A failed check adds its finding and the others still run; only a failed connection ends
 * everything early.
 */
#include "app/line-check/line_check.h"

#include "app/line-check/line_client.h"
#include "outside/mqtt/line_contract.h"
#include "outside/mqtt/panel_context.h"
#include "outside/mqtt/payload.h"
#include "outside/mqtt/topics.h"
#include "outside/processdata/line_parties.h"
#include "outside/processdata/variable_names.h"

#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QThread>

#include <chrono>
#include <optional>

using namespace plant_link;

namespace {

// Filled once by read() and not updated afterwards, so during the command checks it still holds
// the values from before any command.
struct Line {
    QHash<QString, Variant> variables;
    QHash<QString, QString> badVariables;  // name -> why its payload is refused
    QHash<QString, Variant> cells;          // "SHEET!CELL"
    // A list, not a hash: when a client's status arrives twice, both messages are kept and judged.
    QList<std::pair<QString, QByteArray>> statuses;
};

class Checker {
public:
    explicit Checker(const CheckOptions& options) : o_(options), client_(options.settings) {
        topics_.root = o_.settings.root.toUtf8();
        // A random number for this run, so an answer meant for an earlier run under the same
        // client name is not mistaken for one of ours.
        run_ = QString::number(QRandomGenerator::system()->generate64(), 16);
        reply_ = replyTopic(topics_, o_.settings.client);
    }

    std::vector<Finding> run() {
        QString why;
        // All three filters are needed before anything is sent: statuses and states for the
        // snapshot, the reply topic for the answers to commands.
        if (!client_.connect({statusFilter(topics_), topics_.stateFilter(), reply_}, 5000, why)) {
            fail(why);
            return findings_;
        }
        // The retained values come right after the subscriptions.
        client_.settle(400, 3000);
        // The order matters: read() fills line_ for both checks, and checkStates() fills
        // designations_ for checkCommands().
        read();
        checkStatuses();
        checkStates();
        if (o_.commands) checkCommands();
        return findings_;
    }

private:
    void pass(const QString& t) { findings_.push_back({true, t}); }
    void fail(const QString& t) { findings_.push_back({false, t}); }

    void read() {
        // Messages are taken in order of arrival, so when a topic occurs more than once the last
        // good value replaces the earlier ones.
        for (const auto& [topic, payload] : client_.received()) {
            QString client;
            if (readContractTopic(topics_, topic, client) == ContractTopic::Status) {
                line_.statuses.append({client, payload});
                continue;
            }
            const TopicName t = readTopic(topics_, topic);
            if (t.kind != TopicName::Kind::StateVariable && t.kind != TopicName::Kind::StateCell) continue;
            Variant v;
            QString why;
            // In MQTT an empty retained payload clears a topic, so it counts as no report rather
            // than as a bad value.
            if (payload.isEmpty()) continue;
            const bool good = decodeValue(payload, v, why);
            if (t.kind == TopicName::Kind::StateVariable) {
                if (good) {
                    line_.variables.insert(t.name, v);
                    // A good value lifts an earlier refusal of the same variable. This matters
                    // because required() looks at badVariables first and stops there.
                    line_.badVariables.remove(t.name);
                } else {
                    line_.badVariables.insert(t.name, why);
                }
            } else if (good) {
                // The key joins sheet and cell name, as in "_pp!b1", the form that checkStates()
                // looks up. A cell payload that does not decode adds no entry and no reason.
                line_.cells.insert(t.name + u'!' + cellName(t.cell), v);
            }
        }
    }

    void checkStatuses() {
        int machines = 0;
        for (const auto& [client, payload] : line_.statuses) {
            PartyStatus s;
            QString why;
            if (!decodeStatus(payload, s, why)) {
                fail(QStringLiteral("the status of '%1' is not one: %2").arg(client, why));
                continue;
            }
            // The client is named twice, in the topic and in the payload. A mismatch is a finding,
            // but the status is still judged further.
            if (s.client != client) fail(QStringLiteral("the status on '%1' names the client '%2'").arg(client, s.client));
            if (s.online && s.role == u"machine") {
                ++machines;
                if (!s.start.isValid()) fail(QStringLiteral("machine side '%1' gives no start time").arg(client));
                pass(QStringLiteral("machine side '%1' is online since %2, version %3, machines %4")
                         .arg(client, s.start.toString(Qt::ISODate), s.version,
                              s.machines.isEmpty() ? QStringLiteral("all") : s.machines.join(u',')));
            }
        }
        if (machines == 0)
            fail(QStringLiteral("no machine side says on %1/status/+ that it is online (a retained status, an offline one as its will)")
                     .arg(o_.settings.root));
    }

    // A required variable: present and of its type.
    void required(const QString& name, Variant::Kind kind, const char* typeName) {
        // Reports one finding at most: a refused payload comes before a missing value, and a
        // missing value before a wrong type.
        if (line_.badVariables.contains(name)) {
            fail(QStringLiteral("'%1' is reported with a payload that is none: %2").arg(name, line_.badVariables.value(name)));
            return;
        }
        const auto v = line_.variables.constFind(name);
        if (v == line_.variables.cend()) {
            fail(QStringLiteral("'%1' is not reported (a retained %2 on state/var)").arg(name, QLatin1String(typeName)));
            return;
        }
        if (v->kind() != kind)
            fail(QStringLiteral("'%1' is reported as %2, not as %3").arg(name, v->typeName(), QLatin1String(typeName)));
    }

    void checkStates() {
        using K = Variant::Kind;
        // Remembers how many findings there are, so the summary at the end is added only if this
        // check added none. With 3 findings before and 3 after it passes; with 4 after it does
        // not.
        const int before = static_cast<int>(findings_.size());
        required(ProcessVariable::maschinenanzahl(), K::Integer, "Integer");
        int count = 0;
        if (const auto c = line_.variables.constFind(ProcessVariable::maschinenanzahl()); c != line_.variables.cend() && c->kind() == K::Integer)
            count = c->toInteger();
        if (count < 0 || count > 5) fail(QStringLiteral("the line reports %1 machines; a line has 0 to 5").arg(count));
        // The clamp bounds the loop whatever the line reports: a count of 7 is a finding and
        // machines 1 to 5 are still checked, while a count of -1 checks none.
        for (int n = 1; n <= std::clamp(count, 0, 5); ++n) {
            const QString bez = ProcessVariable::maschinenbez(n);
            required(bez, K::String, "String");
            const QString d = line_.variables.value(bez).toString();
            // The timer's name is built from the designation, so a machine with an empty
            // designation has no timer to ask for. The designations kept here are used by
            // checkCommands().
            if (!d.isEmpty()) {
                required(ProcessVariable::manualDowntimeTimer(d), K::Integer, "Integer");
                designations_ << d;
            }
        }
        required(ProcessVariable::uhrzeiteingabe(), K::Boolean, "Boolean");
        required(ProcessVariable::bdeManuellerStillstand(), K::Boolean, "Boolean");
        for (const char* cell : {"b1", "b4", "b13", "b14", "b15"}) {
            const QString key = QStringLiteral("_pp!") + QLatin1String(cell);
            const auto v = line_.cells.constFind(key);
            // Of these cells only b1 must be an Integer. The test below lets an empty value pass
            // whatever its kind.
            const K want = QLatin1String(cell) == QLatin1String("b1") ? K::Integer : K::String;
            if (v == line_.cells.cend())
                fail(QStringLiteral("cell '%1' is not reported (state/cell/_pp/%2)").arg(key, QLatin1String(cell)));
            else if (v->kind() != want && !v->isEmpty())
                fail(QStringLiteral("cell '%1' is reported as %2, not as %3")
                         .arg(key, v->typeName(), want == K::Integer ? QStringLiteral("Integer") : QStringLiteral("String")));
        }
        // A name counts as published even if its payload was refused, so both tables are searched.
        for (const QString& name : panelVariableNames())
            if (line_.variables.contains(name) || line_.badVariables.contains(name))
                fail(QStringLiteral("'%1' is published by the line; it is each panel's own and must not be").arg(name));
        if (static_cast<int>(findings_.size()) == before)
            pass(QStringLiteral("every variable and cell a panel reads is reported in its type (%1 machines)").arg(count));
    }

    // Sends one command and waits for its answer; nullopt when none came in time.
    std::optional<Answer> ask(const QString& name, const Variant& value, QString& bad) {
        QJsonObject c = valueObject(value);
        c.insert(QStringLiteral("from"), o_.settings.client);
        c.insert(QStringLiteral("run"), run_);
        // Raised here, before correlationOf() reads it below, so the payload and the correlation
        // data carry the same number. The first command of a run has 1.
        c.insert(QStringLiteral("seq"), ++seq_);
        c.insert(QStringLiteral("ttl"), o_.ttlMs);
        c.insert(QStringLiteral("reply"), QString::fromUtf8(reply_));
        // Taken before the command is sent. Taken afterwards, it could already count a quick
        // answer, and the search below would skip it.
        const qsizetype seen = client_.received().size();
        if (!client_.command(topics_.commandVariable(name), QJsonDocument(c).toJson(QJsonDocument::Compact), reply_,
                             correlationOf(run_, seq_), o_.ttlMs)) {
            bad = QStringLiteral("the broker does not take the command");
            return std::nullopt;
        }
        // Waits longer than the time to live by the grace period, which leaves time for an answer
        // given at the last moment to travel back.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(o_.ttlMs + kAnswerGraceMs);
        while (std::chrono::steady_clock::now() < until) {
            const auto all = client_.received();
            for (qsizetype i = seen; i < all.size(); ++i) {
                if (all[i].first != reply_) continue;
                Answer a;
                QString why;
                // A message on the reply topic that is no answer ends the wait with its reason in
                // bad. Running out of time leaves bad empty, and the callers tell the two cases
                // apart by that.
                if (!decodeAnswer(all[i].second, a, why)) {
                    bad = why;
                    return std::nullopt;
                }
                // An answer with another run or number, such as a late one to the previous
                // command, is passed over and the wait goes on.
                if (a.run == run_ && a.seq == seq_) return a;
            }
            QThread::msleep(10);
        }
        return std::nullopt;
    }

    void checkCommands() {
        // Harmless: the switch set to the value it has.
        const QString harmless = ProcessVariable::bdeManuellerStillstand();
        // If the switch is not in the snapshot, checkStates() has already failed it, and there is
        // no known value to send back.
        if (line_.variables.contains(harmless)) {
            QString bad;
            const auto a = ask(harmless, line_.variables.value(harmless), bad);
            if (!a)
                fail(bad.isEmpty() ? QStringLiteral("a command to '%1' is not answered within its time to live (%2 ms)").arg(harmless).arg(o_.ttlMs)
                                   : QStringLiteral("the answer to a command to '%1' is none: %2").arg(harmless, bad));
            else if (!a->accepted)
                fail(QStringLiteral("'%1' set to the value it has is refused (%2)").arg(harmless, a->reason));
            else
                pass(QStringLiteral("a command to '%1' is answered and accepted").arg(harmless));
        }
        // A variable the line has not.
        {
            const QString none = QStringLiteral("Ch-1.tessaro_line_check<.no_such_variable>");
            QString bad;
            const auto a = ask(none, Variant(int16_t(1)), bad);
            refusal(a, bad, QStringLiteral("a command to a variable that the line has not"));
        }
        // A timer far outside any limits; taken, it is set back at once.
        if (!designations_.isEmpty()) {
            const QString timer = ProcessVariable::manualDowntimeTimer(designations_.first());
            // The value from the snapshot, kept so that the timer can be restored. It is empty if
            // the line did not report the timer, and then nothing is set back.
            const Variant before = line_.variables.value(timer);
            QString bad;
            // 32767 is the largest value an int16_t holds.
            const auto a = ask(timer, Variant(int16_t(32767)), bad);
            if (a && a->accepted) {
                fail(QStringLiteral("'%1' takes 32767, far outside any timer's limits").arg(timer));
                QString ignored;
                if (!before.isEmpty()) ask(timer, before, ignored);
            } else {
                refusal(a, bad, QStringLiteral("a timer of 32767 for '%1'").arg(timer));
            }
        }
    }

    // Here a refusal is the good outcome: it passes with the line's reason, while acceptance,
    // silence and an unreadable answer are all findings.
    void refusal(const std::optional<Answer>& a, const QString& bad, const QString& what) {
        if (!a)
            fail(bad.isEmpty() ? QStringLiteral("%1 is not answered within its time to live").arg(what)
                               : QStringLiteral("%1 is answered with none: %2").arg(what, bad));
        else if (a->accepted)
            fail(QStringLiteral("%1 is accepted").arg(what));
        else
            pass(QStringLiteral("%1 is refused: %2").arg(what, a->reason));
    }

    CheckOptions o_;
    LineClient client_;
    Topics topics_;
    QString run_;
    QByteArray reply_;
    qint64 seq_ = 0;
    Line line_;
    QStringList designations_;
    std::vector<Finding> findings_;
};

}  // namespace

std::vector<Finding> checkLine(const CheckOptions& options) { return Checker(options).run(); }
