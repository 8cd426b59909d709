// The user-interface side of a plant link: the values as reported, the commands, the news.
#include "outside/mqtt/mqtt_link.h"

#include "outside/components.h"
#include "outside/files/file_service.h"
#include "outside/mqtt/link_shared.h"
#include "outside/mqtt/mosquitto_library.h"
#include "outside/mqtt/panel_context.h"
#include "outside/mqtt/payload.h"
#include "outside/processdata/server_failure.h"
#include "outside/processdata/variable_names.h"
#include "tessaro_version.h"

#include <mqtt_protocol.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaObject>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace plant_link {

namespace {

// A variable's name, or a sheet key and a cell (a sheet key holds no line end).
QString markKey(const QString& name) { return name; }
QString markKey(const QString& sheetKey, uint32_t cellKey) { return sheetKey + u'\n' + QString::number(cellKey); }

void keepMark(QHash<QString, StateMark>& marks, const QString& key, const StateMark& mark) {
    if (mark.current() && !mark.time.isValid())
        marks.remove(key);
    else
        marks.insert(key, mark);
}

}  // namespace

MqttLink::MqttLink(LinkSettings settings, std::function<void(const QString& report)> reporter)
    : reported(std::move(reporter)),
      shared_(std::make_shared<Shared>()),
      run_(QString::number(QRandomGenerator::system()->generate64(), 16)) {
    Shared& s = *shared_;
    if (settings.client.isEmpty()) settings.client = defaultClientName();
    s.settings = std::move(settings);
    s.topics.root = s.settings.root.toUtf8();
    s.syncTopic = s.topics.sync(s.settings.client);
    s.statusTopic = statusTopic(s.topics, s.settings.client);
    s.replyTopic = replyTopic(s.topics, s.settings.client);
    s.ownStatus.online = true;
    s.ownStatus.role = QStringLiteral("panel");
    s.ownStatus.client = s.settings.client;
    s.ownStatus.start = QDateTime::currentDateTimeUtc();
    s.ownStatus.run = run_;
    s.ownStatus.version = QStringLiteral(TESSARO_VERSION);
    parties_ = std::make_shared<LinkParties>(s.settings.client, run_);
    // The panel's own context: the installation's [Panel] values until the command line or
    // the host sets them.
    QStringList problems;
    PanelContext context;
    try {
        context = readPanelContext(sharedFileService().ResolveFileName(linkSettingsFileName()), &problems);
    } catch (const std::exception& e) {
        problems << QString::fromUtf8(e.what());
    }
    for (const QString& p : problems) report(p);
    local_ = context.variables();
    levelFromLine_ = context.levelFromLine;
    if (!s.settings.passwordFile.isEmpty()) {
        QString why;
        if (!readPasswordFile(s.settings.passwordFile, s.password, why)) {
            // Fail closed: a login without its password would be refused anyway, and a
            // password that others can read must not be used.
            s.loginReady = false;
            report(QStringLiteral("The plant link does not connect: %1").arg(why));
        }
    }
    s.postDrain = [this] { QMetaObject::invokeMethod(&context_, [this] { drain(); }, Qt::QueuedConnection); };
    if (!s.loginReady) return;
    s.thread = std::thread([shared = shared_] { shared->run(); });
    {
        std::unique_lock lock(s.batchMutex);
        s.gathered.wait_for(lock, std::chrono::milliseconds(s.settings.gatherMs),
                            [&] { return s.firstSynced || s.firstAttemptOver; });
    }
    // What has arrived is there before the page is created; no listener exists yet.
    drain();
}

MqttLink::~MqttLink() {
    Shared& s = *shared_;
    {
        std::unique_lock lock(s.batchMutex);
        s.stopping = true;
        s.postDrain = nullptr;
        s.wake.notify_all();
    }
    // The thread never blocks for long (the connection is made without blocking, the loop
    // turns every 50 ms, the TLS check watches the stop), so it is always joined: nothing of
    // the link runs on while the process ends.
    if (s.thread.joinable()) s.thread.join();
}

const LinkSettings& MqttLink::settings() const { return shared_->settings; }
const Topics& MqttLink::topics() const { return shared_->topics; }
// The copy kept by drain(), so it can lag behind the connection by one batch that is still queued.
// publish() therefore tests the shared state instead.
int32_t MqttLink::status() const { return status_; }

void MqttLink::setLocalVariable(const QString& name, const Variant& value) {
    local_.insert(name, value);
    setLocally_.insert(name);
}

const PartyStatus& MqttLink::ownStatus() const { return shared_->ownStatus; }

Variant MqttLink::lineVariable(const QString& name) const { return variables_.value(name); }

Variant MqttLink::readVariable(const QString& name) const {
    requireUiThread(context_);
    if (levelFromLine_ && name == ProcessVariable::passwort() && !setLocally_.contains(name)) {
        // Named so in the installation: the level as the machine side's retained state has it
        // (the broker's access list lets no one else publish there), the lowest without one.
        const Variant v = variables_.value(name);
        return v.isEmpty() ? local_.value(name) : v;
    }
    if (const auto l = local_.constFind(name); l != local_.cend()) return *l;
    if (const auto v = variables_.constFind(name); v != variables_.cend()) return *v;
    if (!everSynced_)
        throw serverFailure(ServerError::unavailable,
                            QStringLiteral("The plant link to %1 has no values yet: '%2' is not known")
                                .arg(shared_->settings.address(), name));
    throw serverFailure(ServerError::unknownVariable,
                        QStringLiteral("Variable '%1' is not reported on %2").arg(name, shared_->settings.address()));
}

Variant MqttLink::cell(const QString& sheetKey, CellRef cell) const {
    requireUiThread(context_);
    const auto sheet = cells_.constFind(sheetKey);
    if (sheet == cells_.cend()) return {};
    return sheet->value(cell.key());
}

StateMark MqttLink::variableMark(const QString& name) const { return marks_.value(markKey(name)); }

StateMark MqttLink::cellMark(const QString& sheetKey, CellRef cell) const {
    return marks_.value(markKey(sheetKey, cell.key()));
}

void MqttLink::writeVariable(const QString& name, const Variant& value) {
    if (const auto l = local_.find(name); l != local_.end()) {
        *l = value;
        return;
    }
    QJsonObject command;
    Variant typed = value;
    if (const auto reported = variables_.constFind(name); reported != variables_.cend()) {
        try {
            typed = inTypeOf(*reported, value);
        } catch (const Failure& f) {
            const QString given = value.kind() == Variant::Kind::String ? u'"' + value.toString() + u'"' : value.typeName();
            throw serverFailure(ServerError::writeFailed, QStringLiteral("Variable '%1' is of type %2 on the line; %3 is none: %4")
                                                              .arg(name, reported->typeName(), given, f.description()));
        }
    }
    try {
        command = valueObject(typed);
    } catch (const Failure&) {
        throw serverFailure(ServerError::writeFailed,
                            QStringLiteral("Variable '%1' cannot take a value of type %2 over the plant link")
                                .arg(name, value.typeName()));
    }
    const QString what = QStringLiteral("the write of variable '%1'").arg(name);
    if (shared_->up) requireCurrent(machineOfVariable(name), what);  // else: "unavailable" below
    stamp(command);
    publish(shared_->topics.commandVariable(name), QJsonDocument(command).toJson(QJsonDocument::Compact), what,
            ServerError::writeFailed);
    parties_->commandSent(LinkParties::variableTarget(name), sequence_, shared_->settings.commandTtlMs);
}

void MqttLink::stamp(QJsonObject& command) {
    command.insert(QStringLiteral("from"), shared_->settings.client);
    command.insert(QStringLiteral("run"), run_);
    command.insert(QStringLiteral("seq"), ++sequence_);
    command.insert(QStringLiteral("ttl"), shared_->settings.commandTtlMs);
    command.insert(QStringLiteral("reply"), QString::fromUtf8(shared_->replyTopic));
}

void MqttLink::requireCurrent(const QString& designation, const QString& what) const {
    const MachineSide side = parties_->machineSide(designation);
    if (side.current()) return;
    const QString machine = designation.isEmpty() ? QStringLiteral("the line") : QStringLiteral("machine ") + designation;
    const QString since = side.since.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (side.state == MachineSide::State::Offline)
        throw serverFailure(ServerError::machineOffline,
                            QStringLiteral("The machine side of %1 ('%2') is offline since %3: %4 was not sent")
                                .arg(machine, side.client, since, what));
    throw serverFailure(ServerError::machineOffline,
                        QStringLiteral("No machine side of %1 has said on %2 that it is online (waited since %3): %4 was not sent")
                            .arg(machine, shared_->settings.address(), since, what));
}

void MqttLink::sendCells(const QString& sheetKey, const QString& items, const std::vector<CellRef>& cells,
                         const std::vector<Variant>& values) {
    QJsonArray list;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        QJsonObject one;
        try {
            // In the type of the cell as the machine last reported it, like a variable's write.
            one = valueObject(inTypeOf(cell(sheetKey, cells[i]), values[i]));
        } catch (const Failure&) {
            throw serverFailure(ServerError::badValues, QStringLiteral("Cell '%1' cannot take a value of type %2 (it is of type %3 on the line)")
                                                            .arg(cellName(cells[i]), values[i].typeName(), cell(sheetKey, cells[i]).typeName()));
        }
        one.insert(QStringLiteral("cell"), cellName(cells[i]));
        list.append(one);
    }
    const QString what = QStringLiteral("the data for '%1'").arg(items);
    if (shared_->up) requireCurrent({}, what);
    QJsonObject command{{QStringLiteral("items"), items}, {QStringLiteral("cells"), list}};
    stamp(command);
    publish(shared_->topics.commandSheet(sheetKey), QJsonDocument(command).toJson(QJsonDocument::Compact), what,
            ServerError::sendFailed);
    parties_->commandSent(LinkParties::requestTarget(items), sequence_, shared_->settings.commandTtlMs);
}

void MqttLink::publish(const QByteArray& topic, const QByteArray& payload, const QString& what, int32_t failNumber) {
    requireUiThread(context_);
    Shared& s = *shared_;
    int mid = 0;
    uint64_t generation = 0;
    {
        std::lock_guard lock(s.confirmMutex);
        s.publishing = true;
    }
    // Whatever happens, early confirmations are kept only while this publish is under way.
    struct Done {
        Shared& s;
        ~Done() {
            std::lock_guard lock(s.confirmMutex);
            s.publishing = false;
            s.confirmedEarly.clear();
        }
    } done{s};
    {
        std::lock_guard lock(s.handleMutex);
        if (!s.handle || !s.up)
            throw serverFailure(ServerError::unavailable,
                                QStringLiteral("The plant link to %1 is down: %2 was not sent").arg(s.settings.address(), what));
        // MQTT 5: the answer's topic, the command's correlation ("RUN:SEQ") and its expiry, so
        // that the broker drops a command that waited longer than its time to live (seconds,
        // rounded up; the machine side checks the milliseconds of "ttl").
        // The handle exists, so the client library is loaded.
        const LibMosquitto& mq = libMosquitto();
        mosquitto_property* properties = nullptr;
        const QByteArray correlation = correlationOf(run_, sequence_);
        mq.mosquitto_property_add_string(&properties, MQTT_PROP_RESPONSE_TOPIC, s.replyTopic.constData());
        mq.mosquitto_property_add_binary(&properties, MQTT_PROP_CORRELATION_DATA, correlation.constData(),
                                      static_cast<uint16_t>(correlation.size()));
        mq.mosquitto_property_add_int32(&properties, MQTT_PROP_MESSAGE_EXPIRY_INTERVAL,
                                     static_cast<uint32_t>((s.settings.commandTtlMs + 999) / 1000));
        // Only queues the message and wakes the connection thread: never waits for the network.
        const int rc = mq.mosquitto_publish_v5(s.handle, &mid, topic.constData(), static_cast<int>(payload.size()),
                                            payload.constData(), 1, false, properties);
        mq.mosquitto_property_free_all(&properties);
        if (rc != MOSQ_ERR_SUCCESS)
            throw serverFailure(failNumber, QStringLiteral("The plant link refuses %1: %2")
                                                .arg(what, QString::fromUtf8(mq.mosquitto_strerror(rc))));
        generation = s.generation;
    }
    ++commandsSent_;
    std::lock_guard lock(s.confirmMutex);
    if (s.confirmGeneration != generation) {
        // The connection ended between the publish and now: the thread has let it go.
        report(QStringLiteral("The broker did not confirm %1 before the link was lost; it is not sent again").arg(what));
    } else if (s.confirmedEarly.erase(mid) == 0) {
        s.unconfirmed.emplace(mid, what);
    }
}

// The pointer is not owned: a listener must remove itself before it is destroyed.
void MqttLink::addListener(LinkListener* listener) { listeners_.push_back(listener); }

void MqttLink::removeListener(LinkListener* listener) { std::erase(listeners_, listener); }

QStringList MqttLink::reports() const { return reports_; }
int MqttLink::commandsSent() const { return commandsSent_; }
int MqttLink::connections() const { return connections_; }

void MqttLink::report(const QString& text) {
    requireUiThread(context_);
    reports_ << text;
    if (reports_.size() > 1000) reports_.removeFirst();  // a long run keeps the latest
    if (reported)
        reported(text);
    else
        std::fprintf(stderr, "plant link: %s\n", qUtf8Printable(text));
}

void MqttLink::drain() {
    requireUiThread(context_);
    std::vector<Update> taken;
    {
        std::lock_guard lock(shared_->batchMutex);
        taken.swap(shared_->batch);
        shared_->drainPosted = false;
    }
    if (taken.empty()) return;
    std::vector<std::pair<QString, uint32_t>> changed;
    bool statusChanged = false;
    bool synced = false;
    for (Update& u : taken) {
        switch (u.kind) {
        case Update::Kind::Variable:
            variables_.emplace(u.name, std::move(u.value));  // insert() takes a const reference: it would copy
            keepMark(marks_, markKey(u.name), u.mark);
            parties_->valueRated(LinkParties::variableTarget(u.name), u.mark.current());
            break;
        case Update::Kind::Cell: {
            keepMark(marks_, markKey(u.name, u.cellKey), u.mark);
            parties_->valueRated(LinkParties::cellTarget(u.name, cellName(CellRef{static_cast<int>(u.cellKey >> 17), static_cast<int>(u.cellKey & 0x1ffff)})), u.mark.current());
            Variant& slot = cells_[u.name][u.cellKey];
            if (!(slot == u.value)) {
                slot = std::move(u.value);
                changed.emplace_back(u.name, u.cellKey);
            }
            break;
        }
        case Update::Kind::Status:
            if (u.status != status_) {
                status_ = u.status;
                statusChanged = true;
                if (status_ == LinkStatus::connected) ++connections_;
            }
            break;
        case Update::Kind::Synced:
            synced = everSynced_ = true;
            break;
        case Update::Kind::Report:
            report(u.text);
            break;
        case Update::Kind::Party:
            if (const QString r = parties_->statusReceived(u.name, u.text.toUtf8(), connections_ > 0); !r.isEmpty()) report(r);
            // Two parties under one name take the connection from each other: the
            // connection thread then waits longer each time instead of coming back at once.
            if (parties_->nameShared()) shared_->nameShared = true;
            break;
        case Update::Kind::Answer:
            if (const QString r = parties_->answerReceived(u.text.toUtf8()); !r.isEmpty()) report(r);
            break;
        }
    }
    // A copy: a listener may go away while it is told.
    const auto listeners = listeners_;
    for (LinkListener* l : listeners) {
        if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end() || !l->listening()) continue;
        if (statusChanged) l->statusChanged(status_);
        // After a (re)connection the machine's values are shown again, changed or not.
        bool news = synced;
        for (const auto& [sheet, key] : changed)
            if (!news && l->watches(sheet, key)) news = true;
        if (news) l->dataChanged();
    }
}

}  // namespace plant_link
