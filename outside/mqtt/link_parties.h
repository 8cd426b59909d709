#pragma once
// The parties of a line as one panel's plant link hears them: the retained statuses under
// ROOT/status/+ (outside/mqtt/line_contract.h) and the answers to this panel's commands on
// its reply topic. The link feeds it on the user-interface thread; the page asks it through
// LineParties (outside/processdata/line_parties.h).
#include "outside/mqtt/line_contract.h"
#include "outside/processdata/line_parties.h"

#include <QHash>
#include <deque>
#include <QSet>

namespace plant_link {

class LinkParties final : public LineParties {
    Q_OBJECT
public:
    LinkParties(QString ownClient, QString ownRun);

    MachineSide machineSide(const QString& designation) const override;
    std::optional<CommandAnswer> answerToVariable(const QString& name, const QDateTime& since = {}) const override;
    std::optional<CommandAnswer> answerToRequest(const QString& items, const QDateTime& since = {}) const override;
    bool valueCurrent(const QString& variable) const override { return !notCurrent_.contains(variableTarget(variable)); }
    bool cellCurrent(const QString& sheetKey, const QString& cell) const override {
        return !notCurrent_.contains(cellTarget(sheetKey, cell));
    }

    // --- fed by the link -------------------------------------------------------------------
    // A status arrived (an empty payload: the retained status was cleared). Returns a report
    // for the link to make, or an empty text: a payload that is no status (once per client),
    // or another party under this panel's own client name (once). `connectedBefore`: the link
    // had a connection before this one, on which its own status was published; a status of
    // another run under its name can then only be another party's (a status of this panel's
    // earlier start is found on the first connection only).
    QString statusReceived(const QString& client, const QByteArray& payload, bool connectedBefore);
    // A command went out; its answer is awaited for ttlMs and a grace for the way back.
    void commandSent(const QString& target, qint64 seq, int ttlMs);
    // An answer arrived on the reply topic; an empty text or a report (a payload that is no
    // answer, reported once).
    QString answerReceived(const QByteArray& payload);

    // A value arrived with the machine side's rating: good or not (uncertain, bad).
    void valueRated(const QString& target, bool current) {
        const bool changed = current ? notCurrent_.remove(target) : !notCurrent_.contains(target);
        if (!current) notCurrent_.insert(target);
        if (changed) Q_EMIT partiesChanged();
    }
    static QString cellTarget(const QString& sheetKey, const QString& cell) { return QStringLiteral("cell:") + sheetKey + u'!' + cell; }
    // Whether another party uses this panel's client name (reported once).
    bool nameShared() const { return duplicateReported_; }

    static QString variableTarget(const QString& name) { return QStringLiteral("var:") + name; }
    static QString requestTarget(const QString& items) { return QStringLiteral("req:") + items; }

private:
    struct Heard {
        PartyStatus status;
        QDateTime heardAt;  // UTC, when this panel received it
    };
    struct Sent {
        qint64 seq = 0;
        QDateTime at;  // UTC
        CommandAnswer answer;
    };
    std::optional<CommandAnswer> answerTo(const QString& target, const QDateTime& since) const;
    Sent* sentOf(qint64 seq);

    QString ownClient_, ownRun_;
    QDateTime createdAt_;
    QHash<QString, Heard> statuses_;  // client -> its last status
    QHash<QString, std::deque<Sent>> sent_;  // target -> its latest commands, oldest first
    QHash<qint64, QString> pending_;         // seq -> target, while unanswered
    QSet<QString> badStatus_;
    bool badAnswerReported_ = false;
    bool duplicateReported_ = false;
    QSet<QString> notCurrent_;  // targets whose last value the machine side rated uncertain or bad
};

}  // namespace plant_link
