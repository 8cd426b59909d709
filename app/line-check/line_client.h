#pragma once
// The check's own MQTT 5 client: connects, subscribes, gathers what arrives, and sends a
// command with its reply topic, correlation and expiry, as a panel does. Blocking calls with
// a deadline each; the client library's thread only copies messages into a list.
#include "outside/mqtt/link_settings.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <mutex>
#include <utility>

struct mosquitto;

class LineClient {
public:
    explicit LineClient(plant_link::LinkSettings settings);
    ~LineClient();
    LineClient(const LineClient&) = delete;
    LineClient& operator=(const LineClient&) = delete;

    // Connects and subscribes to the filters; false with the reason.
    bool connect(const QList<QByteArray>& filters, int timeoutMs, QString& why);
    // Publishes a command (QoS 1, not retained) with the MQTT 5 properties of a panel's command.
    bool command(const QByteArray& topic, const QByteArray& payload, const QByteArray& replyTopic, const QByteArray& correlation,
                 int ttlMs);
    // What arrived so far (topic, payload).
    QList<std::pair<QByteArray, QByteArray>> received() const;
    // Waits until nothing new arrived for quietMs, at most maxMs.
    void settle(int quietMs, int maxMs) const;

private:
    plant_link::LinkSettings settings_;
    QByteArray password_;
    mosquitto* mosq_ = nullptr;
    mutable std::mutex mutex_;
    QList<std::pair<QByteArray, QByteArray>> received_;
    std::chrono::steady_clock::time_point last_;
    int connected_ = -1;  // -1 not yet, else the broker's answer
    int subscribed_ = 0;
};
