#pragma once
// The far side of the plant link in a test: a plain MQTT client that publishes what a machine
// would (retained state topics, also wrong payloads) and records the commands it receives.
#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QThread>

#include <mosquitto.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <utility>

namespace test_broker {

class MachineClient {
public:
    // machineSide: the client is the line's machine side and announces itself so (a client
    // that only counts commands is not).
    MachineClient(int port, const QByteArray& subscribe = {}, const char* id = "test-machine", const char* user = nullptr,
                  const char* password = nullptr, bool machineSide = false) {
        mosquitto_lib_init();
        mosq_ = mosquitto_new(id, true, this);
        if (user) mosquitto_username_pw_set(mosq_, user, password);
        mosquitto_message_callback_set(mosq_, [](mosquitto*, void* u, const mosquitto_message* m) {
            auto* self = static_cast<MachineClient*>(u);
            std::lock_guard lock(self->mutex_);
            self->received_.append({QByteArray(m->topic), QByteArray(static_cast<const char*>(m->payload), m->payloadlen)});
        });
        mosquitto_connect_callback_set(mosq_, [](mosquitto*, void* u, int rc) {
            auto* self = static_cast<MachineClient*>(u);
            if (rc == 0 && !self->statusTopic_.isEmpty())
                mosquitto_publish(self->mosq_, nullptr, self->statusTopic_.constData(), static_cast<int>(self->online_.size()),
                                  self->online_.constData(), 1, true);
            if (rc == 0 && !self->filter_.isEmpty()) mosquitto_subscribe(self->mosq_, nullptr, self->filter_.constData(), 1);
            self->connected_ = rc == 0;
        });
        mosquitto_subscribe_callback_set(mosq_, [](mosquitto*, void* u, int, int, const int*) {
            static_cast<MachineClient*>(u)->subscribed_ = true;
        });
        filter_ = subscribe;
        // A machine side says so, as the line contract asks, with a retained status and an
        // offline one as its will.
        if (machineSide && subscribe.endsWith("/cmd/#")) {
            statusTopic_ = subscribe.chopped(6) + "/status/" + id;
            const QByteArray start = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8();
            online_ = R"({"online":true,"role":"machine","client":")" + QByteArray(id) + R"(","start":")" + start +
                      R"(","run":"1","version":"test"})";
            QByteArray offline = online_;
            offline.replace("\"online\":true", "\"online\":false");
            mosquitto_will_set(mosq_, statusTopic_.constData(), static_cast<int>(offline.size()), offline.constData(), 1, true);
        }
        mosquitto_connect(mosq_, "127.0.0.1", port, 5);
        mosquitto_loop_start(mosq_);
        waitUntil([&] { return connected_ && (filter_.isEmpty() || subscribed_); });
    }
    ~MachineClient() {
        mosquitto_disconnect(mosq_);
        mosquitto_loop_stop(mosq_, false);
        mosquitto_destroy(mosq_);
    }

    // Publishes with QoS 1 and waits until the broker has it.
    void publish(const QByteArray& topic, const QByteArray& payload, bool retain = true) {
        int mid = 0;
        published_ = -1;
        mosquitto_publish_callback_set(mosq_, [](mosquitto*, void* u, int m) { static_cast<MachineClient*>(u)->published_ = m; });
        mosquitto_publish(mosq_, &mid, topic.constData(), static_cast<int>(payload.size()), payload.constData(), 1, retain);
        // Without running the test's event loop: what the link posts waits for the test.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (published_ != mid && std::chrono::steady_clock::now() < until) QThread::msleep(1);
    }

    QList<std::pair<QByteArray, QByteArray>> received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        received_.clear();
    }

    // Runs the event loop of the test until the condition holds or the time is up.
    static bool waitUntil(const std::function<bool()>& condition, int ms = 5000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > until) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(2);
        }
        return true;
    }

private:
    mosquitto* mosq_ = nullptr;
    QByteArray filter_;
    QByteArray statusTopic_, online_;
    std::atomic<bool> connected_{false};
    std::atomic<bool> subscribed_{false};
    std::atomic<int> published_{-1};
    mutable std::mutex mutex_;
    QList<std::pair<QByteArray, QByteArray>> received_;
};

}  // namespace test_broker
