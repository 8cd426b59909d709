/*
 * Plays the machine side of a line on an MQTT broker, with an embedded server holding the
 * variables and cells. libmosquitto runs the connection on a thread of its own; its callbacks
 * publish the status and subscribe there, but queue each command to the thread of the Qt context
 * object, where it is decoded, checked, carried out on the server and answered. After an accepted
 * command the server's state is compared with the payloads last sent, and what differs goes out
 * retained; after a connection everything does. The memory of commands and the table of sent
 * payloads carry no lock, so they must stay on that one thread.
 */
#include "app/line-simulator/line_machine.h"

#include "outside/components.h"
#include "outside/files/file_service.h"
#include "outside/mqtt/panel_context.h"
#include "outside/mqtt/payload.h"
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/item_text.h"
#include "outside/processdata/line_parties.h"
#include "outside/processdata/server_state.h"
#include "tessaro_version.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QMetaObject>
#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>
#include <thread>

using namespace plant_link;

namespace {

// How many commands are remembered to carry out each only once.
constexpr std::size_t kRememberedCommands = 4096;

// Carries out a command from the event loop: a failure thrown while it is decoded or carried
// out is reported and the machine goes on (thrown out of the event loop it would end the
// program, and every panel's line with it).
void carryOutSafely(LineMachine* machine, const LineMachine::Incoming& in) {
    try {
        machine->command(in);
    } catch (const std::exception& e) {
        // A Failure carries its own QString description, which is preferred to the plain what() of
        // other exceptions.
        const auto* f = dynamic_cast<const Failure*>(&e);
        std::fprintf(stderr, "line-sim: the command on '%s' failed and changed nothing further: %s\n", in.topic.constData(),
                     f ? qUtf8Printable(f->description()) : e.what());
        std::fflush(stderr);
    }
}

// What MQTT 5 carried beside a command: its reply topic, correlation and remaining expiry.
void readProperties(const mosquitto_property* properties, LineMachine::Incoming& in) {
    // The mosquitto read functions hand out an allocated copy that the caller has to free;
    // Incoming keeps its own copy, so each buffer is released at once. A property that is absent
    // leaves its field empty.
    char* response = nullptr;
    if (mosquitto_property_read_string(properties, MQTT_PROP_RESPONSE_TOPIC, &response, false) && response) {
        in.responseTopic = response;
        std::free(response);
    }
    // Correlation data is binary and may contain zero bytes, so it is copied by its length and not
    // as a C string.
    void* correlation = nullptr;
    uint16_t length = 0;
    if (mosquitto_property_read_binary(properties, MQTT_PROP_CORRELATION_DATA, &correlation, &length, false) && correlation) {
        in.correlation = QByteArray(static_cast<const char*>(correlation), length);
        std::free(correlation);
    }
    // The expiry counts from in.received, which the caller must have set before: 30 gives a
    // deadline 30 seconds after arrival. Without the property `expires` stays empty, which differs
    // from an expiry of 0.
    uint32_t expiry = 0;
    if (mosquitto_property_read_int32(properties, MQTT_PROP_MESSAGE_EXPIRY_INTERVAL, &expiry, false))
        in.expires = in.received + std::chrono::seconds(expiry);
}

// Looks only at the two ends of the name, so the timer of whichever machine matches; both the
// limits check and the "wrong-type" fault depend on it.
bool timerVariable(const QString& name) { return name.startsWith(QLatin1String("Ch1.")) && name.endsWith(QLatin1String("_md_timer>")); }

}  // namespace

// Prepares all that the callbacks will read, without touching the network yet. The server is held
// by reference and must outlive this object, while the options and settings are kept as copies.
LineMachine::LineMachine(EmbeddedServer& server, const SimOptions& options, LinkSettings settings)
    : server_(server), options_(options), settings_(std::move(settings)) {
    // The status topic is built from the root, so the root has to be set first. The parameter
    // `settings` has been moved from by now; only settings_ may be read here.
    topics_.root = settings_.root.toUtf8();
    statusTopic_ = statusTopic(topics_, options_.client);
    status_.online = true;
    status_.role = QStringLiteral("machine");
    status_.client = options_.client;
    status_.start = QDateTime::currentDateTimeUtc();
    // A random 64-bit number in hexadecimal marks this run, so that a restart under the same
    // client name can be told from the run before.
    status_.run = QString::number(QRandomGenerator::system()->generate64(), 16);
    status_.version = QStringLiteral(TESSARO_VERSION);
    // The machines it plays, by their designations in the seed.
    const int count = server_.hasVariable(QStringLiteral("parameter<.maschinenanzahl>"))
                          ? server_.variable(QStringLiteral("parameter<.maschinenanzahl>")).toInteger()
                          : 0;
    // At most five designations are looked up: a count of 7 reads numbers 1 to 5, and a count of 0
    // (also used when the variable is missing) reads none. A designation the seed lacks is
    // skipped.
    for (int n = 1; n <= std::min(count, 5); ++n) {
        const QString name = QStringLiteral("parameter<.maschinenbez_%1>").arg(n);
        if (server_.hasVariable(name)) status_.machines << server_.variable(name).toString();
    }
    if (options_.ignoreTakeover) {
        // The command is stored in b1 as always; nothing that was sent is taken over.
        server_.commandHandler = [this](EmbeddedServer&, const Variant& c) {
            say(QStringLiteral("ignores the takeover command %1").arg(c.isEmpty() ? QString() : c.toString()));
        };
    }
}

LineMachine::~LineMachine() {
    // Without a client, because start() was not called or could not create one, there is nothing
    // to take down.
    if (!mosq_) return;
    // A clean stop: the broker does not publish the will after a goodbye, so say it here. The
    // goodbye waits (briefly) for the broker's acknowledgement of that status: a mosquitto 2.0
    // broker that cannot send its PUBACK to a connection already closed takes it as lost and
    // publishes the will, without the stop time, over the status.
    const int mid = publishStatus(false);
    // Up to 50 waits of 10 ms, so half a second at most. A mid of -1 means that no status went
    // out, and the wait is skipped.
    for (int i = 0; i < 50 && mid >= 0 && lastConfirmed_.load() != mid; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    mosquitto_disconnect(mosq_);
    // With `false` this waits for the network thread to end by itself, which it does only after
    // the disconnect above. The client is destroyed last, since the callbacks on that thread use
    // it and this object.
    mosquitto_loop_stop(mosq_, false);
    mosquitto_destroy(mosq_);
}

bool LineMachine::fault(const char* name) const { return options_.faults.contains(QLatin1String(name)); }

// Runs on the network thread after a connection and on the destroying thread at the end. It
// changes a copy, so status_ stays as the constructor left it and needs no lock.
int LineMachine::publishStatus(bool online) {
    if (fault("no-status")) return -1;
    PartyStatus s = status_;
    s.online = online;
    // Only an offline status sent at a stop gets this time; the will is encoded in start(), when
    // the moment of the loss cannot be known.
    if (!online) s.at = QDateTime::currentDateTimeUtc();
    const QByteArray payload = encodeStatus(s);
    int mid = -1;
    if (mosquitto_publish(mosq_, &mid, statusTopic_.constData(), static_cast<int>(payload.size()), payload.constData(), 1,
                          true) != MOSQ_ERR_SUCCESS)
        return -1;
    return mid;
}

// Sets up the client completely before its thread starts: protocol, will, login, TLS and callbacks
// come before the connection. When it fails after creating the client, mosq_ stays set and the
// destructor releases it.
bool LineMachine::start(QString& why) {
    mosquitto_lib_init();
    const QByteArray client = options_.client.toUtf8();
    // `true` asks for a clean session, so the broker keeps no subscription for this client; `this`
    // comes back to the callbacks as their user pointer.
    mosq_ = mosquitto_new(client.constData(), true, this);
    if (!mosq_) {
        why = QStringLiteral("the MQTT client cannot be created");
        return false;
    }
    // Reply topic, correlation data and message expiry exist only in MQTT 5, and the protocol has
    // to be chosen before connecting.
    mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    // The broker receives the will as part of the connection, so it must be set before. It is
    // retained on the same topic as the online status and therefore replaces it when the
    // connection is lost.
    if (!fault("no-status")) {
        PartyStatus will = status_;
        will.online = false;
        const QByteArray payload = encodeStatus(will);
        mosquitto_will_set(mosq_, statusTopic_.constData(), static_cast<int>(payload.size()), payload.constData(), 1, true);
    }
    if (!settings_.user.isEmpty()) {
        // A user without a password file logs in by name alone (a null password below); without a
        // user the password file is not read at all.
        if (!settings_.passwordFile.isEmpty() && !readPasswordFile(settings_.passwordFile, password_, why)) return false;
        const QByteArray user = settings_.user.toUtf8();
        mosquitto_username_pw_set(mosq_, user.constData(), settings_.passwordFile.isEmpty() ? nullptr : password_.constData());
    }
    if (settings_.tls) {
        const QByteArray ca = QFile::encodeName(settings_.caFile), cert = QFile::encodeName(settings_.certFile),
                         key = QFile::encodeName(settings_.keyFile);
        // libmosquitto wants a CA file or a CA directory: with no file set, the system's directory
        // is used. Empty certificate and key names become null, which means no client certificate.
        const int rc = mosquitto_tls_set(mosq_, ca.isEmpty() ? nullptr : ca.constData(), ca.isEmpty() ? "/etc/ssl/certs" : nullptr,
                                         cert.isEmpty() ? nullptr : cert.constData(), key.isEmpty() ? nullptr : key.constData(),
                                         nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            why = QStringLiteral("the TLS files are not usable (%1)").arg(QString::fromUtf8(mosquitto_strerror(rc)));
            return false;
        }
    }
    // After a loss the pause between attempts grows from 1 second to at most 4.
    mosquitto_reconnect_delay_set(mosq_, 1, 4, true);
    mosquitto_int_option(mosq_, MOSQ_OPT_TCP_NODELAY, 1);
    // Called on the network thread after each connection, the first as well as later ones. The
    // subscription is made here because a clean session loses it with the connection.
    mosquitto_connect_callback_set(mosq_, [](mosquitto* m, void* u, int rc) {
        auto* self = static_cast<LineMachine*>(u);
        if (rc != 0) {
            self->say(QStringLiteral("the broker refuses the machine line: %1").arg(QString::fromUtf8(mosquitto_connack_string(rc))));
            return;
        }
        self->publishStatus(true);
        const QByteArray filter = self->topics_.commandFilter();
        mosquitto_subscribe(m, nullptr, filter.constData(), 1);
        // Queued to the context's thread, because publishChanges() reads the server and rewrites
        // published_, which the commands use there too.
        QMetaObject::invokeMethod(&self->context_, [self] {
            self->say(QStringLiteral("connected to %1").arg(self->settings_.address()));
            self->publishChanges(true);
        }, Qt::QueuedConnection);
    });
    // For QoS 1 this callback comes with the broker's acknowledgement. The destructor polls the
    // number from another thread, hence the atomic.
    mosquitto_publish_callback_set(mosq_, [](mosquitto*, void* u, int mid) {
        static_cast<LineMachine*>(u)->lastConfirmed_.store(mid);
    });
    mosquitto_message_v5_callback_set(mosq_, [](mosquitto*, void* u, const mosquitto_message* msg, const mosquitto_property* props) {
        // Nothing here may throw: copy, and carry it out on the main thread.
        auto* self = static_cast<LineMachine*>(u);
        Incoming in;
        // Taken before the command is queued, so the time in the event queue and the delay of a
        // slow machine both count against its time to live.
        in.received = std::chrono::steady_clock::now();
        // libmosquitto frees the message when the callback returns, so topic and payload are
        // copied deeply before anything is queued.
        in.topic = QByteArray(msg->topic);
        in.payload = QByteArray(static_cast<const char*>(msg->payload), msg->payloadlen);
        readProperties(props, in);
        QMetaObject::invokeMethod(&self->context_, [self, in] {
            if (self->options_.slowMs > 0)
                QTimer::singleShot(self->options_.slowMs, &self->context_, [self, in] { carryOutSafely(self, in); });
            else
                carryOutSafely(self, in);
        }, Qt::QueuedConnection);
    });
    const QByteArray host = settings_.host.toUtf8();
    // A broker that is not there yet is no reason to stop: the loop connects when it comes.
    const int rc = mosquitto_connect_async(mosq_, host.constData(), settings_.port, std::max(5, settings_.keepAliveSeconds));
    // MOSQ_ERR_ERRNO is a system error such as a refused connection, which the loop retries; other
    // codes, such as invalid arguments, would not go away by waiting.
    if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_ERRNO) {
        why = QStringLiteral("cannot connect to %1: %2").arg(settings_.address(), QString::fromUtf8(mosquitto_strerror(rc)));
        return false;
    }
    mosquitto_loop_start(mosq_);
    return true;
}

// Returns whether this command was noted before, and notes it if not, so it must be asked just
// once per arrival. The line breaks keep the parts apart: run "12" with number 3 and run "1" with
// number 23 would otherwise give the same key.
bool LineMachine::seen(const QString& from, const QString& run, qint64 seq) {
    if (from.isEmpty() || seq <= 0) return false;  // unnumbered: nothing to compare
    const QString key = from + u'\n' + run + u'\n' + QString::number(seq);
    if (seenCommands_.contains(key)) return true;
    seenCommands_.insert(key);
    seenOrder_.push_back(key);
    // The set answers the lookup and the queue keeps the order of arrival; both hold the same
    // keys. The 4097th key pushes out the oldest, whose command would then count as new again.
    if (seenOrder_.size() > kRememberedCommands) {
        seenCommands_.remove(seenOrder_.front());
        seenOrder_.pop_front();
    }
    return false;
}

// The underscore closes the designation: "M2" matches names that begin with "Ch1.M2_" but not
// those with "Ch1.M21_". An empty list matches nothing.
bool LineMachine::machineVariable(const QStringList& machines, const QString& name) {
    for (const QString& m : machines)
        if (name.startsWith(QStringLiteral("Ch1.") + m + u'_')) return true;
    return false;
}

// No file, no matching row and a database error all give nullopt, and checkVariable() then applies
// no limits.
std::optional<std::pair<double, double>> LineMachine::timerLimits() const {
    // Read at each timer command: the limits that the page's definitions have now.
    try {
        const QString file = sharedFileService().ResolveFileName(QStringLiteral("Tessaro\\Tessaro.mdb"));
        if (!QFileInfo(file).isFile()) return std::nullopt;
        SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READONLY);
        // Where several rows fit, the one with the highest rowid decides.
        SQLite::Statement q(db, "SELECT Min, Max FROM PRESET_DEFS WHERE lower(var_name) = 'timer' AND offset_or_bitno = 0 "
                                "AND machine_type = 0 ORDER BY rowid DESC LIMIT 1");
        if (!q.executeStep()) return std::nullopt;
        return std::pair{q.getColumn(0).getDouble(), q.getColumn(1).getDouble()};
    } catch (const std::exception& e) {
        say(QStringLiteral("cannot read the timer's limits: %1").arg(QString::fromUtf8(e.what())));
        return std::nullopt;
    }
}

// The order decides which reason the panel sees: existence, then type, then limits. Panel
// variables count as unknown even though the server may hold them, since they do not belong to the
// line.
LineMachine::Verdict LineMachine::checkVariable(const QString& name, const Variant& value) const {
    if (!server_.hasVariable(name) || panelVariableNames().contains(name))
        return {false, RefusalReason::unknownVariable, QStringLiteral("the line has no variable '%1'").arg(name)};
    const Variant now = server_.variable(name);
    // A variable that is still empty has no type to compare with and takes a value of whatever
    // kind.
    if (now.kind() != value.kind() && !now.isEmpty())
        return {false, RefusalReason::wrongType,
                QStringLiteral("'%1' is a %2, not a %3").arg(name, now.typeName(), value.typeName())};
    if (timerVariable(name) && !fault("no-limits")) {
        if (const auto limits = timerLimits()) {
            const double v = value.toDouble();
            // Both limits are themselves allowed: with 10 and 60, the values 10 and 60 pass and 61
            // is refused.
            if (v < limits->first || v > limits->second)
                return {false, RefusalReason::outOfLimits,
                        QStringLiteral("'%1' must be from %2 to %3, not %4")
                            .arg(name)
                            .arg(limits->first)
                            .arg(limits->second)
                            .arg(value.toString())};
        }
    }
    return {};
}

// Echoes sender, run and number from the command, so that the panel can match the answer to what
// it sent. Without a usable reply topic nothing is sent.
void LineMachine::answer(const Incoming& in, const QJsonObject& command, const Verdict& verdict) {
    if (fault("no-answer")) return;
    Answer a;
    a.from = command.value(u"from").toString();
    a.run = command.value(u"run").toString();
    a.seq = command.value(u"seq").toInteger();
    a.accepted = verdict.accepted;
    a.reason = fault("no-reason") ? QString() : verdict.reason;
    a.text = verdict.text;
    // The reply topic as MQTT 5 gave it, else as the command names it (a 3.1.1 panel), else
    // the sender's by the scheme.
    QByteArray topic = in.responseTopic;
    if (topic.isEmpty()) topic = command.value(u"reply").toString().toUtf8();
    if (topic.isEmpty() && !a.from.isEmpty()) topic = replyTopic(topics_, a.from);
    // Only a topic of this line's reply scheme: a command does not make the machine write
    // anywhere else.
    QString client;
    if (topic.isEmpty() || readContractTopic(topics_, topic, client) != ContractTopic::Reply) return;
    const QByteArray payload = encodeAnswer(a);
    mosquitto_property* properties = nullptr;
    // The asker's correlation data goes back unchanged, as MQTT 5 request and response expects.
    if (!in.correlation.isEmpty())
        mosquitto_property_add_binary(&properties, MQTT_PROP_CORRELATION_DATA, in.correlation.constData(),
                                      static_cast<uint16_t>(in.correlation.size()));
    // Not retained: an answer concerns one command and must not meet a panel that subscribes
    // later.
    mosquitto_publish_v5(mosq_, nullptr, topic.constData(), static_cast<int>(payload.size()), payload.constData(), 1, false,
                         properties);
    // Publishing does not take over the property list, so it is freed here.
    mosquitto_property_free_all(&properties);
}

// Each refusal returns early, so the state is published only after an accepted command.
void LineMachine::command(const Incoming& in) {
    const TopicName t = readTopic(topics_, in.topic);
    if (t.kind != TopicName::Kind::CommandVariable && t.kind != TopicName::Kind::CommandSheet) return;
    QJsonObject o;
    QString why;
    if (!decodeObject(in.payload, o, why)) {
        say(QStringLiteral("refuses the command on '%1': %2").arg(QString::fromUtf8(in.topic), why));
        answer(in, o, {false, RefusalReason::badCommand, why});
        return;
    }
    // Asked before the expiry and the checks, so a refused command is noted as well: its
    // repetition is neither carried out nor answered again.
    if (seen(o.value(u"from").toString(), o.value(u"run").toString(), o.value(u"seq").toInteger())) {
        say(QStringLiteral("has carried out command %1 of %2 already").arg(o.value(u"seq").toInteger()).arg(o.value(u"from").toString()));
        return;
    }
    // Its time to live, counted from its arrival here, and the broker's expiry: a command
    // that waited longer is never carried out.
    auto deadline = in.expires;
    // A missing ttl reads as -1 and sets no limit. Otherwise the earlier deadline wins: an expiry
    // of 10 seconds with a ttl of 1500 leaves 1.5 seconds.
    if (const qint64 ttl = o.value(u"ttl").toInteger(-1); ttl >= 0) {
        const auto byTtl = in.received + std::chrono::milliseconds(ttl);
        if (!deadline || byTtl < *deadline) deadline = byTtl;
    }
    // With a delay of 3000 ms, a command with a ttl of 2000 is refused here.
    if (deadline && std::chrono::steady_clock::now() > *deadline) {
        say(QStringLiteral("refuses the stale command %1 of %2 on '%3'")
                .arg(o.value(u"seq").toInteger())
                .arg(o.value(u"from").toString(), QString::fromUtf8(in.topic)));
        answer(in, o, {false, RefusalReason::expired, QStringLiteral("the command waited longer than its time to live")});
        return;
    }
    if (t.kind == TopicName::Kind::CommandVariable) {
        Variant value;
        if (!readValueObject(o, value, why)) {
            say(QStringLiteral("refuses the value for '%1': %2").arg(t.name, why));
            answer(in, o, {false, RefusalReason::wrongType, why});
            return;
        }
        // Comes before the busy check: a machine on both lists stays silent.
        if (machineVariable(options_.away, t.name)) {
            say(QStringLiteral("is away: '%1' stays").arg(t.name));
            return;
        }
        // Comes before checkVariable(), so a busy machine refuses as busy even a name or value
        // that would be refused anyway.
        if (machineVariable(options_.busy, t.name)) {
            say(QStringLiteral("is busy: refuses '%1'").arg(t.name));
            answer(in, o, {false, RefusalReason::busy, QStringLiteral("the machine cannot take it now")});
            return;
        }
        const Verdict verdict = checkVariable(t.name, value);
        if (!verdict.accepted) {
            say(QStringLiteral("refuses '%1' = %2: %3").arg(t.name, QString::fromUtf8(encodeValue(value)), verdict.text));
            answer(in, o, verdict);
            return;
        }
        // The answer is sent before the new state, which follows from publishChanges() at the end.
        server_.setVariable(t.name, value);
        say(QStringLiteral("%1 = %2").arg(t.name, QString::fromUtf8(encodeValue(value))));
        answer(in, o, {});
    } else {
        // Check the whole request first: a bad cell changes nothing.
        std::vector<std::pair<CellRef, Variant>> cells;
        for (const QJsonValue& c : o.value(u"cells").toArray()) {
            const QJsonObject one = c.toObject();
            Variant value;
            CellRef ref;
            try {
                ref = parseCell(one.value(u"cell").toString());
            } catch (const Failure& f) {
                say(QStringLiteral("refuses the request for '%1': %2").arg(t.name, f.description()));
                answer(in, o, {false, RefusalReason::unknownVariable, f.description()});
                return;
            }
            if (!readValueObject(one, value, why)) {
                say(QStringLiteral("refuses the request for '%1': %2").arg(t.name, why));
                answer(in, o, {false, RefusalReason::wrongType, why});
                return;
            }
            cells.emplace_back(ref, std::move(value));
        }
        // Sent in the order of the request, after every cell has been decoded.
        for (const auto& [ref, value] : cells) server_.state().sendCell(server_, t.name, ref, value);
        say(QStringLiteral("request %1 with %2 cells").arg(o.value(u"items").toString()).arg(cells.size()));
        answer(in, o, {});
    }
    // Compares the whole state and not just what the command named, so changes the server made as
    // a consequence go out too.
    publishChanges();
}

void LineMachine::publishChanges(bool all) {
    // Forgetting the sent payloads makes every comparison below fail, so everything is sent again.
    if (all) published_.clear();
    const auto publish = [&](const QByteArray& topic, const Variant& value) {
        const QByteArray payload = encodeValue(value);
        auto it = published_.find(topic);
        // Encoded payloads are compared: setting a variable to the value it has sends nothing.
        // Only a successful publish is noted, so a failed one is tried again at the next call.
        if (it != published_.end() && *it == payload) return;
        if (mosquitto_publish(mosq_, nullptr, topic.constData(), static_cast<int>(payload.size()), payload.constData(), 1,
                              true) == MOSQ_ERR_SUCCESS)
            published_.insert(topic, payload);
    };
    for (const QString& name : server_.variableNames()) {
        // The panels' own variables are not the line's (unless a fault says otherwise).
        if (panelVariableNames().contains(name) && !fault("panel-variables")) continue;
        if (name == u"parameter<.maschinenanzahl>" && fault("missing-state")) continue;
        Variant value = server_.variable(name);
        if (timerVariable(name) && fault("wrong-type")) value = value.toString();
        publish(topics_.stateVariable(name), value);
    }
    const auto& sheets = server_.state().cells;
    // The key packs both numbers of a cell: the low 17 bits hold the second, the bits above them
    // the first. Key 393218 is 3 * 131072 + 2 and gives CellRef{3, 2}.
    for (auto sheet = sheets.cbegin(); sheet != sheets.cend(); ++sheet)
        for (auto c = sheet->cbegin(); c != sheet->cend(); ++c)
            publish(topics_.stateCell(sheet.key(), CellRef{static_cast<int>(c.key() >> 17), static_cast<int>(c.key() & 0x1ffff)}),
                    c.value());
}

// Flushed line by line, so that a reader behind a pipe sees each one at once. The connect callback
// also calls it from the network thread.
void LineMachine::say(const QString& line) const {
    if (!options_.verbose) return;
    std::fprintf(stdout, "line-sim: %s\n", qUtf8Printable(line));
    std::fflush(stdout);
}
