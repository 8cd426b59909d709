/*
 * Wraps the mosquitto library so that a caller on one thread can connect, send and look at what
 * has arrived. The library's own thread runs the callbacks, which record the login result, count
 * the acknowledged subscriptions and append messages. The caller's thread polls these fields, and
 * one mutex guards them on both sides. connect() must have succeeded before command() is used, and
 * received() can then be read at any time.
 */
#include "app/line-check/line_client.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <QFile>
#include <QThread>

using namespace std::chrono;

LineClient::LineClient(plant_link::LinkSettings settings) : settings_(std::move(settings)), last_(steady_clock::now()) {}

// The disconnect lets the library's thread finish, and the stop then waits for it. Only after that
// may the handle be destroyed, because the callbacks use both the handle and this object.
LineClient::~LineClient() {
    if (!mosq_) return;
    mosquitto_disconnect(mosq_);
    mosquitto_loop_stop(mosq_, false);
    mosquitto_destroy(mosq_);
}

bool LineClient::connect(const QList<QByteArray>& filters, int timeoutMs, QString& why) {
    mosquitto_lib_init();
    const QByteArray client = settings_.client.toUtf8();
    // The object's own address goes along as user data and comes back as u in each callback, so
    // the object must stay where it is while the handle lives. The value true asks for a clean
    // session, without messages left over from an earlier connection.
    mosq_ = mosquitto_new(client.constData(), true, this);
    if (!mosq_) {
        why = QStringLiteral("the MQTT client cannot be created");
        return false;
    }
    mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    if (!settings_.user.isEmpty()) {
        if (!settings_.passwordFile.isEmpty() && !plant_link::readPasswordFile(settings_.passwordFile, password_, why)) return false;
        const QByteArray user = settings_.user.toUtf8();
        // Without a password file the user name is sent with no password at all, not with an empty
        // one.
        mosquitto_username_pw_set(mosq_, user.constData(), settings_.passwordFile.isEmpty() ? nullptr : password_.constData());
    }
    if (settings_.tls) {
        const QByteArray ca = QFile::encodeName(settings_.caFile), cert = QFile::encodeName(settings_.certFile),
                         key = QFile::encodeName(settings_.keyFile);
        // The library needs a CA file or a CA directory, so the system's directory is used when no
        // file is set. An unset certificate or key is passed as null.
        if (mosquitto_tls_set(mosq_, ca.isEmpty() ? nullptr : ca.constData(), ca.isEmpty() ? "/etc/ssl/certs" : nullptr,
                              cert.isEmpty() ? nullptr : cert.constData(), key.isEmpty() ? nullptr : key.constData(),
                              nullptr) != MOSQ_ERR_SUCCESS) {
            why = QStringLiteral("the TLS files are not usable");
            return false;
        }
    }
    // The callbacks are set before the network thread starts, so the first answer from the broker
    // cannot be missed.
    mosquitto_connect_callback_set(mosq_, [](mosquitto*, void* u, int rc) {
        auto* self = static_cast<LineClient*>(u);
        std::lock_guard lock(self->mutex_);
        self->connected_ = rc;
    });
    mosquitto_subscribe_callback_set(mosq_, [](mosquitto*, void* u, int, int, const int*) {
        auto* self = static_cast<LineClient*>(u);
        std::lock_guard lock(self->mutex_);
        ++self->subscribed_;
    });
    mosquitto_message_callback_set(mosq_, [](mosquitto*, void* u, const mosquitto_message* m) {
        auto* self = static_cast<LineClient*>(u);
        std::lock_guard lock(self->mutex_);
        // Both parts are copied because the library frees the message when the callback returns.
        // The payload is taken by its length, so zero bytes inside it are kept.
        self->received_.append({QByteArray(m->topic), QByteArray(static_cast<const char*>(m->payload), m->payloadlen)});
        self->last_ = steady_clock::now();
    });
    const QByteArray host = settings_.host.toUtf8();
    // The keep-alive is at least 5 seconds: a setting of 0 becomes 5, a setting of 30 stays.
    if (mosquitto_connect_async(mosq_, host.constData(), settings_.port, std::max(5, settings_.keepAliveSeconds)) !=
            MOSQ_ERR_SUCCESS ||
        mosquitto_loop_start(mosq_) != MOSQ_ERR_SUCCESS) {
        why = QStringLiteral("cannot reach the broker at %1").arg(settings_.address());
        return false;
    }
    // One deadline covers both login and subscriptions: with 5000 ms, a login that takes 2000
    // leaves 3000 for the acknowledgements.
    const auto until = steady_clock::now() + milliseconds(timeoutMs);
    for (;;) {
        {
            // Held only for the look at the fields and released before the sleep, since the
            // callbacks need the same mutex to report anything.
            std::lock_guard lock(mutex_);
            if (connected_ > 0) {
                why = QStringLiteral("the broker at %1 refuses the login: %2")
                          .arg(settings_.address(), QString::fromUtf8(mosquitto_connack_string(connected_)));
                return false;
            }
            if (connected_ == 0) break;
        }
        if (steady_clock::now() > until) {
            why = QStringLiteral("the broker at %1 does not answer").arg(settings_.address());
            return false;
        }
        QThread::msleep(5);
    }
    // Each filter is its own request and brings its own acknowledgement, which is why the loop
    // below compares the count with the number of filters.
    for (const QByteArray& f : filters) mosquitto_subscribe(mosq_, nullptr, f.constData(), 1);
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (subscribed_ >= filters.size()) return true;
        }
        if (steady_clock::now() > until) {
            why = QStringLiteral("the broker at %1 does not acknowledge the subscriptions").arg(settings_.address());
            return false;
        }
        QThread::msleep(5);
    }
}

bool LineClient::command(const QByteArray& topic, const QByteArray& payload, const QByteArray& replyTopic,
                         const QByteArray& correlation, int ttlMs) {
    mosquitto_property* properties = nullptr;
    mosquitto_property_add_string(&properties, MQTT_PROP_RESPONSE_TOPIC, replyTopic.constData());
    mosquitto_property_add_binary(&properties, MQTT_PROP_CORRELATION_DATA, correlation.constData(),
                                  static_cast<uint16_t>(correlation.size()));
    // The expiry is in whole seconds, so the time to live is rounded up: 3000 ms gives 3, 3001
    // gives 4, and 100 gives 1 rather than 0.
    mosquitto_property_add_int32(&properties, MQTT_PROP_MESSAGE_EXPIRY_INTERVAL, static_cast<uint32_t>((ttlMs + 999) / 1000));
    const int rc = mosquitto_publish_v5(mosq_, nullptr, topic.constData(), static_cast<int>(payload.size()), payload.constData(),
                                        1, false, properties);
    mosquitto_property_free_all(&properties);
    // Success means that the library took the message for sending; whether the line acts on it
    // shows only in its answer.
    return rc == MOSQ_ERR_SUCCESS;
}

// Returns a copy, so the caller can walk it while messages still arrive. The list only grows at
// its end, so a size noted earlier marks where the newer messages begin.
QList<std::pair<QByteArray, QByteArray>> LineClient::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

void LineClient::settle(int quietMs, int maxMs) const {
    const auto until = steady_clock::now() + milliseconds(maxMs);
    while (steady_clock::now() < until) {
        {
            std::lock_guard lock(mutex_);
            // Each message restarts the quiet time. With 400 ms, messages at 0 and 300 ms end the
            // wait shortly after 700 ms.
            if (steady_clock::now() - last_ > milliseconds(quietMs)) return;
        }
        QThread::msleep(10);
    }
}
