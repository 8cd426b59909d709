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

    // --- fed by the link -------------------------------------------------------------------
    // A status arrived (an empty payload: the retained status was cleared). Returns a report
    // for the link to make, or an empty text: a payload that is no status (once per client),
    // or another live party under this panel's own client name (once).
    QString statusReceived(const QString& client, const QByteArray& payload);
    // A command went out; its answer is awaited for ttlMs and a grace for the way back.
    void commandSent(const QString& target, qint64 seq, int ttlMs);
    // An answer arrived on the reply topic; an empty text or a report (a payload that is no
    // answer, reported once).
    QString answerReceived(const QByteArray& payload);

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
};

}  // namespace plant_link
