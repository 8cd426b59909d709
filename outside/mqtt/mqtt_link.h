#pragma once
// The plant link: one connection of a panel to the line's MQTT broker, shared by the panel's
// VariableAccess and all its data links (outside/mqtt/mqtt_adapters.h). The topic scheme is
// in topics.h, the payload in payload.h, the settings in link_settings.h; the whole of it in
// docs/plant-link.md.
//
// A thread of the link's own talks to the broker: it connects, subscribes to the line's
// state topics, reconnects with a doubling wait after a loss, and decodes what arrives. Its
// news is posted to the user-interface thread in batches; everything below is called on
// that thread and never waits for the network:
//   - reads answer from the values that the machine side last reported (retained topics),
//     also while the link is down; creation waits, bounded by gatherMs, until the broker
//     has handed over its retained values, so that the page is created with them;
//   - writes publish a command with QoS 1 and return; while the link is down they fail at
//     once with the server's "unavailable" failure and are never sent later. A connection
//     that is lost takes its unconfirmed writes with it: they are reported, never resent, so
//     that no command reaches the machine twice through a reconnect;
//   - listeners hear of changed cells that they watch, once per batch, of the link's status,
//     and, after each (re)connection, of fresh data;
//   - the link announces the panel (a retained status, an offline status as its last will and
//     on a clean stop), hears every party's status, and refuses at once a write to a machine
//     whose machine side is not online; every command carries its time to live and a reply
//     topic, and its answer is kept (parties(), outside/processdata/line_parties.h);
//   - the panel's own variables (outside/mqtt/panel_context.h) never come from the line.
#include "outside/mqtt/link_parties.h"
#include "outside/mqtt/link_settings.h"
#include "outside/mqtt/payload.h"
#include "outside/mqtt/topics.h"
#include "values/variant.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace plant_link {

// What the link tells a data link; called on the user-interface thread, from the event loop.
class LinkListener {
public:
    virtual bool watches(const QString& sheetKey, uint32_t cellKey) const = 0;
    virtual bool listening() const = 0;
    virtual void dataChanged() = 0;
    virtual void statusChanged(int32_t status) = 0;

protected:
    ~LinkListener() = default;
};

class MqttLink {
public:
    // Starts the connection and waits up to settings.gatherMs for the retained values (less
    // when the first attempt fails at once: a broker that is down is no reason to wait).
    // `reporter` becomes `reported` before the first report (those of creation included).
    explicit MqttLink(LinkSettings settings, std::function<void(const QString& report)> reporter = {});
    ~MqttLink();
    MqttLink(const MqttLink&) = delete;
    MqttLink& operator=(const MqttLink&) = delete;

    const LinkSettings& settings() const;
    const Topics& topics() const;
    // LinkStatus::connected while the broker takes commands, else LinkStatus::serverDown.
    int32_t status() const;

    // --- values ---------------------------------------------------------------------------
    // A panel's own variables (its machine number, access level, width …) answered here and
    // never sent: several panels of a line share the line's topics, not these. The four of
    // panel_context.h are always the panel's own, with the installation's [Panel] values
    // until set here (the command line, a host's login provider).
    void setLocalVariable(const QString& name, const Variant& value);
    // The value of a variable: local, else as last reported. Raises unknownVariable when the
    // line reports no such variable, unavailable when the link never had values.
    Variant readVariable(const QString& name) const;
    // What the line reports for a variable, the panel's own ones included (for tests and
    // checks); Empty when it reports none.
    Variant lineVariable(const QString& name) const;
    // A cell as last reported; Empty when never reported.
    Variant cell(const QString& sheetKey, CellRef cell) const;
    // The machine's time stamp and quality of a variable's or cell's last reported value
    // (payload.h); good and without time when it gave none or reported nothing.
    StateMark variableMark(const QString& name) const;
    StateMark cellMark(const QString& sheetKey, CellRef cell) const;

    // --- commands -------------------------------------------------------------------------
    // Publishes the command; raises unavailable while down, writeFailed / sendFailed when the
    // client library refuses it, a type mismatch for a value that cannot travel.
    void writeVariable(const QString& name, const Variant& value);
    void sendCells(const QString& sheetKey, const QString& items, const std::vector<CellRef>& cells,
                   const std::vector<Variant>& values);

    // The parties of the line as this link hears them, and the answers to its commands.
    const std::shared_ptr<LinkParties>& parties() const { return parties_; }
    // This link's own start and run, as its status announces them.
    const PartyStatus& ownStatus() const;

    // --- listeners and reports -------------------------------------------------------------
    void addListener(LinkListener* listener);
    void removeListener(LinkListener* listener);
    // Receives each report of the link (a payload refused, the link lost or back, a write
    // not confirmed), one sentence each; never a password. Default: standard error.
    std::function<void(const QString& report)> reported;
    // Every report so far, and counts of commands, for the host's status line and tests.
    QStringList reports() const;
    int commandsSent() const;
    int connections() const;  // how many times the broker accepted the link

    struct Shared;  // the part that the connection thread shares

private:
    void drain();
    void report(const QString& text);
    void publish(const QByteArray& topic, const QByteArray& payload, const QString& what, int32_t failNumber);
    // Raises machineOffline when the machine side that serves the machine is not online.
    void requireCurrent(const QString& designation, const QString& what) const;
    // from, run, seq, ttl and reply: what every command carries beside its value.
    void stamp(QJsonObject& command);

    std::shared_ptr<Shared> shared_;
    QHash<QString, Variant> local_;
    QSet<QString> setLocally_;  // set by setLocalVariable, not a default of the installation
    bool levelFromLine_ = false;
    QHash<QString, Variant> variables_;
    QHash<QString, QHash<uint32_t, Variant>> cells_;
    QHash<QString, StateMark> marks_;  // only the marks that say more than "good": markKey()
    int32_t status_ = 0;
    bool everSynced_ = false;
    std::vector<LinkListener*> listeners_;
    QStringList reports_;
    int commandsSent_ = 0;
    int connections_ = 0;
    // Commands are numbered per run of a link ("run" and "seq" in the payload), so that the
    // machine side can carry each out once whatever the network repeats.
    QString run_;
    qint64 sequence_ = 0;
    std::shared_ptr<LinkParties> parties_;
    QObject context_;  // posted batches go here, and die with it
};

}  // namespace plant_link
