#include "outside/mqtt/link_parties.h"

#include <QTimer>
#include <cstdio>

namespace plant_link {

namespace {

// The commands remembered per variable or request with their answers; older ones are
// forgotten (a page writes a value a few times per confirmation).
constexpr std::size_t kKeptPerTarget = 16;

}  // namespace

LinkParties::LinkParties(QString ownClient, QString ownRun)
    : ownClient_(std::move(ownClient)), ownRun_(std::move(ownRun)), createdAt_(QDateTime::currentDateTimeUtc()) {}

MachineSide LinkParties::machineSide(const QString& designation) const {
    MachineSide side;
    side.since = createdAt_;
    const Heard* offline = nullptr;
    for (const Heard& h : statuses_) {
        if (!serves(h.status, designation)) continue;
        if (h.status.online) {
            side.state = MachineSide::State::Online;
            side.startedAt = h.status.start;
            side.since = h.heardAt;
            side.client = h.status.client;
            return side;
        }
        if (!offline || h.heardAt > offline->heardAt) offline = &h;
    }
    if (offline) {
        side.state = MachineSide::State::Offline;
        side.startedAt = offline->status.start;
        // A clean stop says when; a last will does not: then since the panel heard of it.
        side.since = offline->status.at.isValid() ? offline->status.at : offline->heardAt;
        side.client = offline->status.client;
    }
    return side;
}

std::optional<CommandAnswer> LinkParties::answerTo(const QString& target, const QDateTime& since) const {
    const auto s = sent_.constFind(target);
    if (s == sent_.cend() || s->empty()) return std::nullopt;
    if (!since.isValid()) return s->back().answer;
    std::optional<CommandAnswer> last;
    for (const Sent& one : *s) {
        if (one.at < since) continue;
        if (one.answer.result == CommandAnswer::Result::Refused) return one.answer;
        last = one.answer;
    }
    return last;
}

std::optional<CommandAnswer> LinkParties::answerToVariable(const QString& name, const QDateTime& since) const {
    return answerTo(variableTarget(name), since);
}

std::optional<CommandAnswer> LinkParties::answerToRequest(const QString& items, const QDateTime& since) const {
    return answerTo(requestTarget(items), since);
}

LinkParties::Sent* LinkParties::sentOf(qint64 seq) {
    const auto p = pending_.constFind(seq);
    if (p == pending_.cend()) return nullptr;
    const auto s = sent_.find(*p);
    if (s == sent_.end()) return nullptr;
    for (Sent& one : *s)
        if (one.seq == seq) return &one;
    return nullptr;
}

QString LinkParties::statusReceived(const QString& client, const QByteArray& payload, bool connectedBefore) {
    if (payload.isEmpty()) {
        // A cleared status: the party is gone from the line's list altogether.
        if (statuses_.remove(client) > 0) Q_EMIT partiesChanged();
        return {};
    }
    PartyStatus status;
    QString why;
    if (!decodeStatus(payload, status, why) || status.client != client) {
        if (why.isEmpty()) why = QStringLiteral("it names the client '%1'").arg(status.client);
        if (badStatus_.contains(client)) return {};
        badStatus_.insert(client);
        return QStringLiteral("The status of '%1' on the line is refused: %2").arg(client, why);
    }
    badStatus_.remove(client);
    QString report;
    if (client == ownClient_) {
        // Our own status comes back too. Another run under our name, online, or seen after our
        // own status was out (its will, published when the broker dropped it for us), is
        // another party: the broker drops one of the two each time the other connects.
        if (status.run != ownRun_ && (status.online || connectedBefore) && !duplicateReported_) {
            duplicateReported_ = true;
            report = QStringLiteral("Another party (started %1, version %2) uses this panel's client name '%3': the broker "
                                    "lets only one of them stay; give each panel a ClientName of its own")
                         .arg(status.start.toString(Qt::ISODate), status.version, client);
        }
        return report;
    }
    const auto old = statuses_.constFind(client);
    const bool changed = old == statuses_.cend() || old->status.online != status.online || old->status.start != status.start ||
                         old->status.machines != status.machines || old->status.role != status.role;
    if (changed) {
        statuses_.insert(client, {status, QDateTime::currentDateTimeUtc()});
        Q_EMIT partiesChanged();
    }
    return report;
}

void LinkParties::commandSent(const QString& target, qint64 seq, int ttlMs) {
    std::deque<Sent>& list = sent_[target];
    list.push_back({seq, QDateTime::currentDateTimeUtc(), {}});
    if (list.size() > kKeptPerTarget) {
        pending_.remove(list.front().seq);
        list.pop_front();
    }
    pending_.insert(seq, target);
    QTimer::singleShot(ttlMs + kAnswerGraceMs, this, [this, seq] {
        Sent* one = sentOf(seq);
        pending_.remove(seq);
        if (!one) return;
        one->answer.result = CommandAnswer::Result::Unanswered;
        Q_EMIT answered();
    });
}

QString LinkParties::answerReceived(const QByteArray& payload) {
    Answer a;
    QString why;
    if (!decodeAnswer(payload, a, why)) {
        if (badAnswerReported_) return {};
        badAnswerReported_ = true;
        return QStringLiteral("An answer on this panel's reply topic is refused: %1").arg(why);
    }
    if (a.run != ownRun_) return {};  // an answer to an earlier run of this panel
    Sent* one = sentOf(a.seq);        // none: answered already, or forgotten
    pending_.remove(a.seq);
    if (!one) return {};
    one->answer.result = a.accepted ? CommandAnswer::Result::Accepted : CommandAnswer::Result::Refused;
    one->answer.reason = a.reason;
    one->answer.text = a.text;
    Q_EMIT answered();
    return {};
}

}  // namespace plant_link
