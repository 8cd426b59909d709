// The plant link when the broker goes away and comes back: created while down, lost during
// operation, frozen with a write on its way.
#include "tests/outside/mqtt/link_fixture.h"

#include "outside/processdata/server_failure.h"

using namespace test_broker;
using plant_link::encodeValue;
using plant_link::MqttLink;

namespace {

const QString kCount = QStringLiteral("parameter<.maschinenanzahl>");

struct Machine {
    // Plays the machine's side: reports its values (again after a broker restart, whose
    // retained values are gone) and records the commands it gets.
    explicit Machine(Broker& b) : broker(b) { connect(); }
    void connect() {
        client = std::make_unique<MachineClient>(broker.port(), "plant/line1/cmd/#", "test-machine", nullptr, nullptr, true);
        client->publish(topics.stateVariable(kCount), encodeValue(Variant(int16_t(2))));
        client->publish(topics.stateCell(QStringLiteral("_pp"), parseCell(QStringLiteral("b4"))),
                        encodeValue(Variant(QStringLiteral("Acme"))));
    }
    Broker& broker;
    plant_link::Topics topics = lineTopics();
    std::unique_ptr<MachineClient> client;
};

Variant twoValues() { return Variant(VariantArray::ofValues({Variant(QStringLiteral("Firma")), Variant(int16_t(2))})); }

TEST(PlantLinkOutage, TheLinkSurvivesTheBrokerGoingAndComing) {
    Broker broker;
    Machine machine(broker);
    auto link = std::make_shared<MqttLink>(settingsFor(broker));
    CountedLink counted(link, QStringLiteral("_pp!b4,b13-b16"));
    auto access = plant_link::makeMqttVariableAccess(link);

    broker.stop();
    ASSERT_TRUE(MachineClient::waitUntil([&] { return counted.status == std::vector<int32_t>{0}; }));
    // Reads answer the last reported values; writes fail at once and are never sent later.
    EXPECT_EQ(access->ReadVariable(kCount).toInteger(), 2);
    EXPECT_EQ(counted.group(0).array().at({0, 0}).toString(), QStringLiteral("Acme"));
    Variant five(int16_t(5));
    const Failure refused = failureOf([&] { access->WriteVariable(kCount, five); });
    EXPECT_EQ(refused.number(), ServerError::unavailable);
    EXPECT_TRUE(refused.description().contains(QLatin1String("down")));
    Variant values = twoValues();
    EXPECT_EQ(failureOf([&] { counted.link->SendData(QStringLiteral("_pp!b4,b1"), values, 5000); }).number(),
              ServerError::unavailable);

    counted.data = 0;
    broker.start();
    machine.connect();
    ASSERT_TRUE(MachineClient::waitUntil([&] { return counted.status == std::vector<int32_t>{0, 1}; }));
    // Fresh data after the reconnection, without a new Connect.
    ASSERT_TRUE(MachineClient::waitUntil([&] { return counted.data >= 1; }));
    EXPECT_EQ(counted.group(0).array().at({0, 0}).toString(), QStringLiteral("Acme"));
    settle(300);
    EXPECT_TRUE(machine.client->received().isEmpty()) << "a refused write was sent later";
    // Writes go again.
    access->WriteVariable(kCount, five);
    ASSERT_TRUE(MachineClient::waitUntil([&] { return machine.client->received().size() == 1; }));
    EXPECT_EQ(link->connections(), 2);
}

TEST(PlantLinkOutage, ALinkCreatedWhileTheBrokerIsDownConnectsWhenItComes) {
    Broker broker;
    broker.stop();
    auto link = std::make_shared<MqttLink>(settingsFor(broker));
    EXPECT_EQ(link->status(), LinkStatus::serverDown);
    EXPECT_EQ(failureOf([&] { link->readVariable(kCount); }).number(), ServerError::unavailable);
    CountedLink counted(link, QStringLiteral("_pp!b4"));
    broker.start();
    Machine machine(broker);
    ASSERT_TRUE(MachineClient::waitUntil([&] { return !counted.status.empty() && counted.status.back() == 1; }));
    ASSERT_TRUE(MachineClient::waitUntil([&] {
        return counted.group(0).array().at({0, 0}).toString() == QStringLiteral("Acme");
    }));
    EXPECT_GE(counted.data, 1);
    EXPECT_EQ(link->readVariable(kCount).toInteger(), 2);
    // The failed attempts were reported once, not once per attempt.
    EXPECT_EQ(link->reports().filter(QLatin1String("cannot connect")).size(), 1) << link->reports().join(u'\n').toStdString();
}

TEST(PlantLinkOutage, AWriteTheBrokerNeverConfirmedIsReportedAndNotSentAgain) {
    Broker broker;
    Machine machine(broker);
    auto link = std::make_shared<MqttLink>(settingsFor(broker));
    broker.freeze();
    link->writeVariable(kCount, Variant(int16_t(7)));  // queued, never acknowledged
    QThread::msleep(100);
    broker.stop();
    broker.start();
    machine.connect();
    ASSERT_TRUE(MachineClient::waitUntil([&] { return link->status() == LinkStatus::connected && link->connections() == 2; }));
    settle(300);
    EXPECT_TRUE(machine.client->received().isEmpty());
    EXPECT_EQ(link->reports().filter(QLatin1String("did not confirm the write of variable")).size(), 1)
        << link->reports().join(u'\n').toStdString();
}

}  // namespace
