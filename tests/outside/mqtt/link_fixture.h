#pragma once
// A plant link against a real broker, with the machine's side as a plain client.
#include "outside/mqtt/mqtt_adapters.h"
#include "outside/mqtt/mqtt_link.h"
#include "outside/mqtt/payload.h"
#include "outside/processdata/data_link.h"
#include "outside/processdata/variable_access.h"
#include "tests/outside/mqtt/broker.h"
#include "tests/outside/mqtt/machine_client.h"
#include "tests/support/failure_of.h"
#include "values/failure.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace test_broker {

inline plant_link::LinkSettings settingsFor(const Broker& broker, const QString& client = QStringLiteral("panel-1")) {
    plant_link::LinkSettings s;
    QString why;
    plant_link::parseLinkAddress(broker.address(), s, why);
    s.client = client;
    s.gatherMs = 3000;
    s.retryMinMs = 50;
    s.retryMaxMs = 200;
    s.keepAliveSeconds = 5;
    return s;
}

inline plant_link::Topics lineTopics() { return plant_link::Topics{"plant/line1"}; }

// A data link whose events are counted, connected and with its first events drained.
struct CountedLink {
    std::unique_ptr<StaticVantic> link;
    int data = 0;
    std::vector<int32_t> status;

    CountedLink(const std::shared_ptr<plant_link::MqttLink>& on, const QString& items) : link(plant_link::makeMqttDataLink(on)) {
        link->OnNewData.connect([this] { ++data; });
        link->OnNewLinkStatus.connect([this](int32_t s) { status.push_back(s); });
        link->Connect(items, 0, 5000);
        QCoreApplication::processEvents();
        data = 0;
        status.clear();
    }
    Variant group(int index) {
        Variant v;
        link->GetData(index, v, -1, 1, 0);
        return v;
    }
};

// Lets the link's thread take what the broker sends, then runs the posted events once.
inline void settle(int ms = 150) {
    QThread::msleep(static_cast<unsigned long>(ms));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

}  // namespace test_broker
