#pragma once
// What a page may ask of the line beyond its values: whether the machine side that serves a
// machine is online and when it started, and how the line answered this panel's commands.
//
// Only a plant link has such parties (docs/plant-link.md, "Status"): every machine side
// announces itself with a retained status and leaves an offline status as its last will.
// The embedded server's machine runs in the panel's own process and is always current:
// without a plant link lineParties() is null, and a caller treats every machine as online.
//
// A machine side that started again (its birth after a death, or a new start while the
// panel was away) announces a new startedAt: a caller that keeps the last startedAt it saw
// knows that the machine has lost what it was given before.
//
// Everything here is called on the user-interface thread; the signals come from the event
// loop, never inside a call of the caller's.
#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

struct MachineSide {
    enum class State {
        NeverOnline,  // no machine side serving this machine has said that it is online
        Online,
        Offline,      // it said it is offline, or the broker published its last will
    };
    State state = State::NeverOnline;
    QDateTime startedAt;  // UTC: the start that the machine side announced; invalid: none yet
    QDateTime since;      // UTC: since when the state holds, as far as this panel knows
    QString client;       // the machine side's client name on the broker; empty: none
    bool current() const { return state == State::Online; }
};

// The line's answer to one command of this panel.
struct CommandAnswer {
    enum class Result {
        Pending,     // sent, no answer yet, its time to live not over
        Accepted,    // the machine side carries it out
        Refused,     // the machine side refuses it: reason and text say why
        Unanswered,  // no answer within its time to live (and a grace for the way back)
    };
    Result result = Result::Pending;
    QString reason;  // for Refused: one of the reason names below
    QString text;    // the machine side's own words, may be empty
};

// The reasons of a refusal, as they travel in an answer (docs/plant-link.md, "Answers").
namespace RefusalReason {
inline const QString unknownVariable = QStringLiteral("unknownVariable");
inline const QString wrongType = QStringLiteral("wrongType");
inline const QString outOfLimits = QStringLiteral("outOfLimits");
inline const QString busy = QStringLiteral("busy");
inline const QString expired = QStringLiteral("expired");
inline const QString badCommand = QStringLiteral("badCommand");
}  // namespace RefusalReason

class LineParties : public QObject {
    Q_OBJECT
public:
    // The machine side that serves machine `designation` ("M1", as in MaschinenBez); an
    // empty designation asks for the side that serves the line's own values (the brand
    // cells and the "parameter<…>" variables).
    virtual MachineSide machineSide(const QString& designation) const = 0;
    // The answer to this panel's commands to the variable, or to the data-link request with
    // these items ("_pp!b13-b15,b1"), sent at or after `since` (UTC; invalid: the last
    // command only): the first refusal among them, else the last one's answer; nullopt when
    // none was sent. A page that writes the same variable again (its cyclic refresh) does
    // not hide the refusal of the write it is checking.
    virtual std::optional<CommandAnswer> answerToVariable(const QString& name, const QDateTime& since = {}) const = 0;
    virtual std::optional<CommandAnswer> answerToRequest(const QString& items, const QDateTime& since = {}) const = 0;

    // Whether the machine side rates the value that it last reported as good: a value it
    // reports as uncertain or bad (its "quality") is shown as not current, like the values of
    // a machine side that is offline. True for a value that it never rated. `cell` is the
    // cell's name ("b13").
    virtual bool valueCurrent(const QString& variable) const {
        (void)variable;
        return true;
    }
    virtual bool cellCurrent(const QString& sheetKey, const QString& cell) const {
        (void)sheetKey;
        (void)cell;
        return true;
    }

Q_SIGNALS:
    // A machine side came, went or started again, or rated a value otherwise than before.
    void partiesChanged();
    // An answer to one of this panel's commands arrived (or its time to live ran out).
    void answered();
};

// The parties of the installed plant link; null with the embedded server.
LineParties* lineParties();
// Set by the plant link's installation, dropped by restoreDefaultComponents().
void setLineParties(std::shared_ptr<LineParties> parties);
