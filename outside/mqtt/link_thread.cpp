// The connection thread of a plant link: connect, subscribe, gather, decode, reconnect.
#include "outside/mqtt/link_shared.h"
#include "outside/mqtt/address_family.h"
#include "outside/mqtt/mosquitto_library.h"
#include "outside/mqtt/payload.h"
#include "outside/mqtt/tls_diagnosis.h"
#include "outside/processdata/server_failure.h"
#include "values/failure.h"


#include <QFile>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <mutex>

namespace plant_link {

namespace {

// How long one turn of the client library's loop may wait for the network: the longest a
// stop waits, and the granularity of the connect timeout.
constexpr int kLoopMs = 50;

// The client library's functions: loaded by connectOnce before any other use.
const LibMosquitto& mq() { return libMosquitto(); }

MqttLink::Shared* sharedOf(void* user) { return static_cast<MqttLink::Shared*>(user); }

// Runs one callback of the client library. Nothing thrown may leave it: it would unwind
// through the library's C code and end the process. What is caught is reported, once per
// place, and the connection goes on.
template <class F>
void guarded(void* user, const char* where, F&& body) noexcept {
    MqttLink::Shared* s = sharedOf(user);
    try {
        body(s);
    } catch (const std::exception& e) {
        s->callbackFailed(where, QString::fromUtf8(e.what()));
    } catch (...) {
        s->callbackFailed(where, QStringLiteral("an unknown failure"));
    }
}

QString describe(const std::exception& e) {
    if (const auto* f = dynamic_cast<const Failure*>(&e)) return f->description();
    return QString::fromUtf8(e.what());
}

}  // namespace

void MqttLink::Shared::callbackFailed(const char* where, const QString& what) noexcept {
    try {
        const QString place = QString::fromLatin1(where);
        if (failedCallbacks.contains(place)) return;
        failedCallbacks.insert(place);
        pushReport(QStringLiteral("The plant link failed while it handled %1 (%2); it goes on").arg(place, what));
    } catch (...) {
        // Out of memory while reporting: nothing more can be said.
    }
}

void MqttLink::Shared::push(Update update) {
    std::lock_guard lock(batchMutex);
    if (update.kind == Update::Kind::Synced && !firstSynced) {
        firstSynced = true;
        gathered.notify_all();
    }
    batch.push_back(std::move(update));
    // Under the lock: the link's destructor drops postDrain under it too.
    if (!drainPosted && postDrain) {
        drainPosted = true;
        postDrain();
    }
}

void MqttLink::Shared::declareUp() {
    up = true;
    push({Update::Kind::Status, {}, 0, {}, LinkStatus::connected, {}, {}});
    push({Update::Kind::Synced, {}, 0, {}, 0, {}, {}});
}

void MqttLink::Shared::run() {
    int wait = settings.retryMinMs;
    while (!stopping) {
        const bool wasAccepted = connectOnce();
        {
            std::lock_guard lock(batchMutex);
            if (!firstAttemptOver) {
                firstAttemptOver = true;
                gathered.notify_all();
            }
        }
        if (stopping) break;
        // A connection that the broker gave to another client of our name is no reason to
        // come back at once: the two would take the name from each other without end.
        if (wasAccepted && !takenOver && !nameShared) wait = settings.retryMinMs;
        takenOver = false;
        std::unique_lock lock(batchMutex);
        wake.wait_for(lock, std::chrono::milliseconds(wait), [this] { return stopping.load(); });
        wait = std::min(wait * 2, settings.retryMaxMs);
    }
    std::lock_guard lock(batchMutex);
    finished = true;
    gathered.notify_all();
}

bool MqttLink::Shared::connectOnce() {
    accepted = refused = false;
    badTopics.clear();
    badTopicsFull = false;
    // The client library, loaded on the first attempt: a missing one is the link's report
    // (once until something else happens), and every attempt tries it again.
    try {
        mq();
    } catch (const std::exception& e) {
        const QString missing = describe(e);
        if (missing != lastFailure) {
            pushReport(QStringLiteral("The plant link cannot connect to %1: %2").arg(settings.address(), missing));
            lastFailure = missing;
        }
        return false;
    }
    const QByteArray client = settings.client.toUtf8();
    mosquitto* h = mq().mosquitto_new(client.constData(), true, this);
    if (!h) {
        pushReport(QStringLiteral("The plant link cannot create its client"));
        return false;
    }
    mq().mosquitto_threaded_set(h, true);
    // MQTT 5: commands carry their reply topic, correlation and expiry (docs/plant-link.md).
    mq().mosquitto_int_option(h, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    // Commands are small and want to go at once, not wait for the peer's delayed ACK.
    mq().mosquitto_int_option(h, MOSQ_OPT_TCP_NODELAY, 1);
    mq().mosquitto_connect_callback_set(h, [](mosquitto*, void* u, int rc) {
        guarded(u, "the broker's answer to the login", [rc](Shared* s) { s->onConnect(rc); });
    });
    mq().mosquitto_subscribe_callback_set(h, [](mosquitto*, void* u, int, int, const int*) {
        guarded(u, "a subscription's acknowledgement", [](Shared* s) { s->onSubscribed(); });
    });
    mq().mosquitto_publish_callback_set(h, [](mosquitto*, void* u, int mid) {
        guarded(u, "a write's acknowledgement", [mid](Shared* s) { s->onPublished(mid); });
    });
    mq().mosquitto_disconnect_v5_callback_set(h, [](mosquitto*, void* u, int rc, const mosquitto_property*) {
        guarded(u, "the broker's goodbye", [rc](Shared* s) { s->onDisconnect(rc); });
    });
    mq().mosquitto_message_callback_set(h, [](mosquitto*, void* u, const mosquitto_message* m) {
        guarded(u, "a message", [m](Shared* s) {
            s->onMessage(QByteArray(m->topic), QByteArray(static_cast<const char*>(m->payload), m->payloadlen));
        });
    });
    QString failure;
    {
        // The broker publishes this when the link goes without a goodbye (a killed panel, a
        // cable pulled): every party of the line sees that the panel is gone.
        PartyStatus will = ownStatus;
        will.online = false;
        const QByteArray payload = encodeStatus(will);
        mq().mosquitto_will_set(h, statusTopic.constData(), static_cast<int>(payload.size()), payload.constData(), 1, true);
    }
    if (!settings.user.isEmpty()) {
        const QByteArray user = settings.user.toUtf8();
        mq().mosquitto_username_pw_set(h, user.constData(), settings.passwordFile.isEmpty() ? nullptr : password.constData());
    }
    if (settings.tls) {
        // The client library names no file: "Invalid function arguments provided." for each.
        QString why;
        if (!settings.caFile.isEmpty() && !checkReadableFile(settings.caFile, QStringLiteral("CA file"), why)) failure = why;
        else if (!settings.certFile.isEmpty() && !checkReadableFile(settings.certFile, QStringLiteral("certificate file"), why))
            failure = why;
        else if (!settings.keyFile.isEmpty() && !checkKeyFile(settings.keyFile, why)) failure = why;
    }
    if (settings.tls && failure.isEmpty()) {
        const QByteArray ca = QFile::encodeName(settings.caFile), cert = QFile::encodeName(settings.certFile),
                         key = QFile::encodeName(settings.keyFile);
        const int rc = mq().mosquitto_tls_set(h, ca.isEmpty() ? nullptr : ca.constData(), ca.isEmpty() ? "/etc/ssl/certs" : nullptr,
                                         cert.isEmpty() ? nullptr : cert.constData(),
                                         key.isEmpty() ? nullptr : key.constData(), nullptr);
        if (rc != MOSQ_ERR_SUCCESS)
            failure = QStringLiteral("its TLS files are not usable (%1)").arg(QString::fromUtf8(mq().mosquitto_strerror(rc)));
    }
    {
        std::lock_guard lock(handleMutex);
        handle = h;
        ++generation;
    }
    {
        std::lock_guard lock(confirmMutex);
        confirmGeneration = generation;
    }

    // The connection's own failure (not a login refused, not a file of ours): over TLS, the
    // library says only "A TLS error occurred.", and a handshake of our own names the cause.
    bool transportFailed = false;
    using clock = std::chrono::steady_clock;
    const int answerMs = std::max(3000, settings.keepAliveSeconds * 1000);
    const auto deadline = clock::now() + std::chrono::milliseconds(answerMs);
    if (failure.isEmpty()) {
        const QByteArray host = settings.host.toUtf8();
        // Without blocking: the TCP connection completes in the loop below, which a stop ends
        // within one turn, so that the thread can always be joined. (A host name is still
        // looked up before: the system's resolver has its own timeout.)
        const QByteArray bind = familyBindAddress(host, settings.port, 1000, stopping);
        const int rc = mq().mosquitto_connect_bind_async(h, host.constData(), settings.port, std::max(5, settings.keepAliveSeconds),
                                                    bind.isEmpty() ? nullptr : bind.constData());
        if (rc != MOSQ_ERR_SUCCESS) {
            failure = rc == MOSQ_ERR_ERRNO ? QString::fromLocal8Bit(std::strerror(errno))
                                           : QString::fromUtf8(mq().mosquitto_strerror(rc));
            transportFailed = true;
        }
    }
    if (failure.isEmpty()) {
        while (!stopping) {
            const int rc = mq().mosquitto_loop(h, kLoopMs, 1);
            if (refused) {
                failure = QStringLiteral("the broker refuses the login");
                break;
            }
            if (rc != MOSQ_ERR_SUCCESS) {
                if (!accepted && rc == MOSQ_ERR_KEEPALIVE) {
                    // The library's own keep-alive ran out before the broker said a word (its
                    // text for it is "Unknown error.").
                    failure = QStringLiteral("the broker does not answer (no reply to the login within %1 s)")
                                  .arg(std::max(5, settings.keepAliveSeconds));
                } else if (!accepted) {
                    failure = rc == MOSQ_ERR_ERRNO ? QString::fromLocal8Bit(std::strerror(errno))
                                                   : QString::fromUtf8(mq().mosquitto_strerror(rc));
                    transportFailed = true;
                }
                break;
            }
            if (!accepted && clock::now() > deadline) {
                failure = QStringLiteral("the broker does not answer (no reply to the login within %1 s)").arg(answerMs / 1000);
                break;
            }
            if (accepted && !up && clock::now() > acceptedAt + std::chrono::milliseconds(std::max(settings.gatherMs, 1000))) {
                // The marker never came back: the broker's access list may not let this
                // client publish to its sync topic. Go on with what has arrived.
                pushReport(QStringLiteral("The broker did not return the link's marker on '%1' (may the client publish "
                                          "there?); the link goes on without it")
                               .arg(QString::fromUtf8(syncTopic)));
                declareUp();
            }
        }
        if (stopping && accepted) {
            // What was written just before the stop still goes out (briefly: a stop must not
            // hang), then the offline status and a clean goodbye (which the will does not
            // follow), so that the broker does not wait for the keep-alive.
            PartyStatus gone = ownStatus;
            gone.online = false;
            gone.at = QDateTime::currentDateTimeUtc();
            const QByteArray payload = encodeStatus(gone);
            goodbyeConfirmed = false;
            if (mq().mosquitto_publish(h, &goodbyeMid, statusTopic.constData(), static_cast<int>(payload.size()),
                                  payload.constData(), 1, true) != MOSQ_ERR_SUCCESS)
                goodbyeMid = -1;
            for (int i = 0; i < 20 && mq().mosquitto_want_write(h); ++i) mq().mosquitto_loop(h, 10, 1);
            // The goodbye waits (briefly) for the broker's acknowledgement of that status: a
            // mosquitto 2.0 broker that cannot send its PUBACK to a connection already closed
            // takes it as lost and publishes the will, without the stop time, over the status.
            for (int i = 0; i < 50 && goodbyeMid >= 0 && !goodbyeConfirmed && mq().mosquitto_loop(h, 10, 1) == MOSQ_ERR_SUCCESS;
                 ++i) {
            }
            mq().mosquitto_disconnect(h);
            for (int i = 0; i < 5 && mq().mosquitto_loop(h, 10, 1) == MOSQ_ERR_SUCCESS; ++i) {
            }
        }
    }

    if (settings.tls && transportFailed && !stopping) {
        const QString cause = diagnoseTls(settings, 3000, stopping);
        if (!cause.isEmpty()) failure = cause;
    }

    const bool wasUp = up.exchange(false);
    {
        std::lock_guard lock(handleMutex);
        handle = nullptr;
    }
    std::map<int, QString> lost;
    {
        std::lock_guard lock(confirmMutex);
        lost.swap(unconfirmed);
        confirmedEarly.clear();
        confirmGeneration = 0;  // a publish recorded from now on belonged to this connection
    }
    mq().mosquitto_destroy(h);

    if (stopping) return accepted;
    if (wasUp) {
        push({Update::Kind::Status, {}, 0, {}, LinkStatus::serverDown, {}, {}});
        pushReport(QStringLiteral("The plant link to %1 is lost; it connects again by itself").arg(settings.address()));
        lastFailure.clear();
    }
    for (const auto& [mid, what] : lost)
        pushReport(QStringLiteral("The broker did not confirm %1 before the link was lost; it is not sent again").arg(what));
    if (!failure.isEmpty() && failure != lastFailure) {
        pushReport(QStringLiteral("The plant link cannot connect to %1: %2").arg(settings.address(), failure));
        lastFailure = failure;
    }
    return accepted;
}

void MqttLink::Shared::onConnect(int rc) {
    if (rc != 0) {
        refused = true;
        // Once until something else happens: the attempts go on with the doubling wait.
        const QString failure = QStringLiteral("the broker refuses the login");
        if (lastFailure != failure)
            pushReport(QStringLiteral("The broker at %1 refuses the link: %2")
                           .arg(settings.address(), QString::fromUtf8(mq().mosquitto_connack_string(rc))));
        lastFailure = failure;
        return;
    }
    accepted = true;
    acceptedAt = std::chrono::steady_clock::now();
    lastFailure.clear();
    subscriptionsAcknowledged = 0;
    // The handle is this thread's own: no lock needed to use it here. Our sync topic first, so that the marker published after the state subscription's
    // acknowledgement is received behind every retained value (and every party's status).
    mq().mosquitto_subscribe(handle, nullptr, syncTopic.constData(), 1);
    mq().mosquitto_subscribe(handle, nullptr, replyTopic.constData(), 1);
    const QByteArray parties = statusFilter(topics);
    mq().mosquitto_subscribe(handle, nullptr, parties.constData(), 1);
    const QByteArray state = topics.stateFilter();
    mq().mosquitto_subscribe(handle, nullptr, state.constData(), 1);
}

void MqttLink::Shared::onSubscribed() {
    // Called once per subscription; the fourth one is the state filter.
    if (++subscriptionsAcknowledged != 4) return;
    const QByteArray online = encodeStatus(ownStatus);
    mq().mosquitto_publish(handle, nullptr, statusTopic.constData(), static_cast<int>(online.size()), online.constData(), 1, true);
    const QByteArray marker = QByteArray::number(static_cast<qulonglong>(generation));
    mq().mosquitto_publish(handle, nullptr, syncTopic.constData(), static_cast<int>(marker.size()), marker.constData(), 1, false);
}

void MqttLink::Shared::onMessage(const QByteArray& topic, const QByteArray& payload) {
    const TopicName name = readTopic(topics, topic);
    switch (name.kind) {
    case TopicName::Kind::Sync: {
        if (topic != syncTopic) return;
        if (payload != QByteArray::number(static_cast<qulonglong>(generation))) return;  // an old marker
        if (!up) declareUp();
        return;
    }
    case TopicName::Kind::StateVariable:
    case TopicName::Kind::StateCell: {
        if (!admitted(topic)) return;
        Variant::Kind& kind = stateTopics[topic];
        StateValue state;
        QString why;
        bool good = false;
        if (payload.isEmpty()) {
            // A retained topic cleared: the machine side no longer reports it.
            good = true;
        } else {
            try {
                good = decodeState(payload, &kind, state, why);
            } catch (const std::exception& e) {
                // A decoder that fails instead of refusing: the same as a refusal.
                why = describe(e);
            }
        }
        if (!good) {
            refuse(topic, why);
            return;
        }
        badTopics.remove(topic);
        kind = state.value.kind();
        if (name.kind == TopicName::Kind::StateVariable)
            push({Update::Kind::Variable, name.name, 0, std::move(state.value), 0, {}, state.mark});
        else
            push({Update::Kind::Cell, name.name, name.cell.key(), std::move(state.value), 0, {}, state.mark});
        return;
    }
    default: {
        QString client;
        switch (readContractTopic(topics, topic, client)) {
        case ContractTopic::Status:
            push({Update::Kind::Party, client, 0, {}, 0, QString::fromUtf8(payload), {}});
            return;
        case ContractTopic::Reply:
            if (topic == replyTopic) push({Update::Kind::Answer, {}, 0, {}, 0, QString::fromUtf8(payload), {}});
            return;
        case ContractTopic::None:
            return;  // not ours to read
        }
        return;
    }
    }
}

void MqttLink::Shared::onDisconnect(int reason) {
    // MQTT 5's "session taken over": another connection logged in under our client name.
    if (reason != 142) return;
    takenOver = true;
    if (takeoverReported) return;  // once: the two go on taking it from each other
    takeoverReported = true;
    pushReport(QStringLiteral("The broker at %1 gave this panel's client name '%2' to another connection: two panels use one "
                              "name; give each a ClientName of its own")
                   .arg(settings.address(), settings.client));
}

void MqttLink::Shared::onPublished(int mid) {
    if (stopping && mid == goodbyeMid) goodbyeConfirmed = true;
    std::lock_guard lock(confirmMutex);
    if (unconfirmed.erase(mid) == 0 && publishing) confirmedEarly.insert(mid);
}

}  // namespace plant_link

namespace plant_link {

bool MqttLink::Shared::admitted(const QByteArray& topic) {
    if (stateTopics.contains(topic)) return true;
    if (stateTopics.size() < static_cast<qsizetype>(settings.maxStateValues)) {
        stateTopics.insert(topic, Variant::Kind::Empty);
        return true;
    }
    if (!stateTopicsFull) {
        stateTopicsFull = true;
        pushReport(QStringLiteral("The line reports more than %1 state topics; the panel keeps the values of the first %1 "
                                  "and ignores '%2' and every further one (MaxStateValues in %3)")
                       .arg(settings.maxStateValues)
                       .arg(QString::fromUtf8(topic), linkSettingsFileName()));
    }
    return false;
}

void MqttLink::Shared::refuse(const QByteArray& topic, const QString& why) {
    if (badTopics.contains(topic)) return;
    // Bounded like the values: a flood of distinct bad topics is reported once as such.
    if (badTopics.size() >= static_cast<qsizetype>(settings.maxStateValues)) {
        if (!badTopicsFull)
            pushReport(QStringLiteral("More than %1 state topics carry payloads that are refused; no further one is "
                                      "reported on this connection")
                           .arg(settings.maxStateValues));
        badTopicsFull = true;
        return;
    }
    badTopics.insert(topic);
    pushReport(QStringLiteral("The value on '%1' is refused and the last good one kept: %2").arg(QString::fromUtf8(topic), why));
}

}  // namespace plant_link
