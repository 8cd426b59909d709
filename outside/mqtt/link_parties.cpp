#include "outside/mqtt/link_parties.h"

#include <QTimer>

namespace plant_link {

namespace {

// The number of commands awaiting an answer that are remembered; older ones are forgotten
// (a panel sends a few per operator's confirmation).
constexpr qsizetype kMostPending = 1024;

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

std::optional<CommandAnswer> LinkParties::answerTo(const QString& target) const {
    const auto s = sent_.constFind(target);
    if (s == sent_.cend()) return std::nullopt;
    return s->answer;
}

std::optional<CommandAnswer> LinkParties::answerToVariable(const QString& name) const {
    return answerTo(variableTarget(name));
}

std::optional<CommandAnswer> LinkParties::answerToRequest(const QString& items) const {
    return answerTo(requestTarget(items));
}

QString LinkParties::statusReceived(const QString& client, const QByteArray& payload) {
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
        // Our own status comes back too; another run under our name is another live panel,
        // and the broker drops one of the two each time the other connects.
        if (status.online && status.run != ownRun_ && !duplicateReported_) {
            duplicateReported_ = true;
            report = QStringLiteral("Another party (started %1, version %2) is online under this panel's client name '%3': "
                                    "the broker lets only one of them stay; give each panel a ClientName of its own")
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
    if (const auto old = sent_.constFind(target); old != sent_.cend()) pending_.remove(old->seq);
    sent_.insert(target, {seq, {}});
    pending_.insert(seq, target);
    if (pending_.size() > kMostPending) pending_.erase(pending_.begin());
    QTimer::singleShot(ttlMs + kAnswerGraceMs, this, [this, seq] {
        const auto p = pending_.find(seq);
        if (p == pending_.end()) return;
        const auto s = sent_.find(*p);
        pending_.erase(p);
        if (s == sent_.end() || s->seq != seq) return;
        s->answer.result = CommandAnswer::Result::Unanswered;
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
    const auto p = pending_.find(a.seq);
    if (p == pending_.end()) return {};  // answered already, or forgotten
    const auto s = sent_.find(*p);
    pending_.erase(p);
    if (s == sent_.end() || s->seq != a.seq) return {};
    s->answer.result = a.accepted ? CommandAnswer::Result::Accepted : CommandAnswer::Result::Refused;
    s->answer.reason = a.reason;
    s->answer.text = a.text;
    Q_EMIT answered();
    return {};
}

}  // namespace plant_link
