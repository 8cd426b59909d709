#include "app/line-simulator/line_machine.h"

#include "outside/mqtt/payload.h"
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/item_text.h"
#include "outside/processdata/server_state.h"

#include <mosquitto.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaObject>
#include <QTimer>

#include <cstdio>

using namespace plant_link;

namespace {

// How many commands are remembered to carry out each only once.
constexpr std::size_t kRememberedCommands = 4096;

// Carries out a command from the event loop: a failure thrown while it is decoded or carried
// out is reported and the machine goes on (thrown out of the event loop it would end the
// program, and every panel's line with it).
void carryOutSafely(LineMachine* machine, const QByteArray& topic, const QByteArray& payload) {
    try {
        machine->command(topic, payload);
    } catch (const std::exception& e) {
        const auto* f = dynamic_cast<const Failure*>(&e);
        std::fprintf(stderr, "line-sim: the command on '%s' failed and changed nothing further: %s\n", topic.constData(),
                     f ? qUtf8Printable(f->description()) : e.what());
        std::fflush(stderr);
    }
}

}  // namespace

LineMachine::LineMachine(EmbeddedServer& server, const SimOptions& options, LinkSettings settings)
    : server_(server), options_(options), settings_(std::move(settings)) {
    topics_.root = settings_.root.toUtf8();
    if (options_.ignoreTakeover) {
        // The command is stored in b1 as always; nothing that was sent is taken over.
        server_.commandHandler = [this](EmbeddedServer&, const Variant& c) {
            say(QStringLiteral("ignores the takeover command %1").arg(c.isEmpty() ? QString() : c.toString()));
        };
    }
}

LineMachine::~LineMachine() {
    if (!mosq_) return;
    mosquitto_disconnect(mosq_);
    mosquitto_loop_stop(mosq_, false);
    mosquitto_destroy(mosq_);
}

bool LineMachine::start(QString& why) {
    mosquitto_lib_init();
    const QByteArray client = options_.client.toUtf8();
    mosq_ = mosquitto_new(client.constData(), true, this);
    if (!mosq_) {
        why = QStringLiteral("the MQTT client cannot be created");
        return false;
    }
    if (!settings_.user.isEmpty()) {
        if (!settings_.passwordFile.isEmpty() && !readPasswordFile(settings_.passwordFile, password_, why)) return false;
        const QByteArray user = settings_.user.toUtf8();
        mosquitto_username_pw_set(mosq_, user.constData(), settings_.passwordFile.isEmpty() ? nullptr : password_.constData());
    }
    if (settings_.tls) {
        const QByteArray ca = QFile::encodeName(settings_.caFile), cert = QFile::encodeName(settings_.certFile),
                         key = QFile::encodeName(settings_.keyFile);
        const int rc = mosquitto_tls_set(mosq_, ca.isEmpty() ? nullptr : ca.constData(), ca.isEmpty() ? "/etc/ssl/certs" : nullptr,
                                         cert.isEmpty() ? nullptr : cert.constData(), key.isEmpty() ? nullptr : key.constData(),
                                         nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            why = QStringLiteral("the TLS files are not usable (%1)").arg(QString::fromUtf8(mosquitto_strerror(rc)));
            return false;
        }
    }
    mosquitto_reconnect_delay_set(mosq_, 1, 4, true);
    mosquitto_int_option(mosq_, MOSQ_OPT_TCP_NODELAY, 1);
    mosquitto_connect_callback_set(mosq_, [](mosquitto* m, void* u, int rc) {
        auto* self = static_cast<LineMachine*>(u);
        if (rc != 0) {
            self->say(QStringLiteral("the broker refuses the machine line: %1").arg(QString::fromUtf8(mosquitto_connack_string(rc))));
            return;
        }
        const QByteArray filter = self->topics_.commandFilter();
        mosquitto_subscribe(m, nullptr, filter.constData(), 1);
        QMetaObject::invokeMethod(&self->context_, [self] {
            self->say(QStringLiteral("connected to %1").arg(self->settings_.address()));
            self->publishChanges(true);
        }, Qt::QueuedConnection);
    });
    mosquitto_message_callback_set(mosq_, [](mosquitto*, void* u, const mosquitto_message* msg) {
        auto* self = static_cast<LineMachine*>(u);
        QByteArray topic(msg->topic);
        QByteArray payload(static_cast<const char*>(msg->payload), msg->payloadlen);
        QMetaObject::invokeMethod(&self->context_, [self, topic, payload] {
            if (self->options_.slowMs > 0)
                QTimer::singleShot(self->options_.slowMs, &self->context_, [self, topic, payload] { carryOutSafely(self, topic, payload); });
            else
                carryOutSafely(self, topic, payload);
        }, Qt::QueuedConnection);
    });
    const QByteArray host = settings_.host.toUtf8();
    // A broker that is not there yet is no reason to stop: the loop connects when it comes.
    const int rc = mosquitto_connect_async(mosq_, host.constData(), settings_.port, std::max(5, settings_.keepAliveSeconds));
    if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_ERRNO) {
        why = QStringLiteral("cannot connect to %1: %2").arg(settings_.address(), QString::fromUtf8(mosquitto_strerror(rc)));
        return false;
    }
    mosquitto_loop_start(mosq_);
    return true;
}

bool LineMachine::seen(const QString& from, const QString& run, qint64 seq) {
    if (from.isEmpty() || seq <= 0) return false;  // unnumbered: nothing to compare
    const QString key = from + u'\n' + run + u'\n' + QString::number(seq);
    if (seenCommands_.contains(key)) return true;
    seenCommands_.insert(key);
    seenOrder_.push_back(key);
    if (seenOrder_.size() > kRememberedCommands) {
        seenCommands_.remove(seenOrder_.front());
        seenOrder_.pop_front();
    }
    return false;
}

bool LineMachine::awayVariable(const QString& name) const {
    for (const QString& m : options_.away)
        if (name.startsWith(QStringLiteral("Ch1.") + m + u'_')) return true;
    return false;
}

void LineMachine::command(const QByteArray& topic, const QByteArray& payload) {
    const TopicName t = readTopic(topics_, topic);
    if (t.kind != TopicName::Kind::CommandVariable && t.kind != TopicName::Kind::CommandSheet) return;
    QJsonObject o;
    QString why;
    if (!decodeObject(payload, o, why)) {
        say(QStringLiteral("refuses the command on '%1': %2").arg(QString::fromUtf8(topic), why));
        return;
    }
    if (seen(o.value(u"from").toString(), o.value(u"run").toString(), o.value(u"seq").toInteger())) {
        say(QStringLiteral("has carried out command %1 of %2 already").arg(o.value(u"seq").toInteger()).arg(o.value(u"from").toString()));
        return;
    }
    if (t.kind == TopicName::Kind::CommandVariable) {
        Variant value;
        if (!readValueObject(o, value, why)) {
            say(QStringLiteral("refuses the value for '%1': %2").arg(t.name, why));
            return;
        }
        if (awayVariable(t.name)) {
            say(QStringLiteral("is away: '%1' stays").arg(t.name));
            return;
        }
        server_.setVariable(t.name, value);
        say(QStringLiteral("%1 = %2").arg(t.name, QString::fromUtf8(encodeValue(value))));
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
                return;
            }
            if (!readValueObject(one, value, why)) {
                say(QStringLiteral("refuses the request for '%1': %2").arg(t.name, why));
                return;
            }
            cells.emplace_back(ref, std::move(value));
        }
        for (const auto& [ref, value] : cells) server_.state().sendCell(server_, t.name, ref, value);
        say(QStringLiteral("request %1 with %2 cells").arg(o.value(u"items").toString()).arg(cells.size()));
    }
    publishChanges();
}

void LineMachine::publishChanges(bool all) {
    if (all) published_.clear();
    const auto publish = [&](const QByteArray& topic, const Variant& value) {
        const QByteArray payload = encodeValue(value);
        auto it = published_.find(topic);
        if (it != published_.end() && *it == payload) return;
        if (mosquitto_publish(mosq_, nullptr, topic.constData(), static_cast<int>(payload.size()), payload.constData(), 1,
                              true) == MOSQ_ERR_SUCCESS)
            published_.insert(topic, payload);
    };
    for (const QString& name : server_.variableNames()) publish(topics_.stateVariable(name), server_.variable(name));
    const auto& sheets = server_.state().cells;
    for (auto sheet = sheets.cbegin(); sheet != sheets.cend(); ++sheet)
        for (auto c = sheet->cbegin(); c != sheet->cend(); ++c)
            publish(topics_.stateCell(sheet.key(), CellRef{static_cast<int>(c.key() >> 17), static_cast<int>(c.key() & 0x1ffff)}),
                    c.value());
}

void LineMachine::say(const QString& line) const {
    if (!options_.verbose) return;
    std::fprintf(stdout, "line-sim: %s\n", qUtf8Printable(line));
    std::fflush(stdout);
}
