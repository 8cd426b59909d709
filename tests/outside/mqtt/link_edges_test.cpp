// The link's edges in time: writes before the retained values are in, the retry wait after a
// connection, message ids that wrap after 65535 messages, a stop while a connection attempt
// to a host that does not answer is under way, the goodbye of a link that stops.
#include "tests/outside/mqtt/link_fixture.h"

#include "outside/mqtt/line_contract.h"

#include "outside/processdata/server_failure.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace test_broker;
using plant_link::encodeValue;
using plant_link::MqttLink;

namespace {

int reportsHolding(const MqttLink& link, const char* text) { return static_cast<int>(link.reports().filter(QLatin1String(text)).size()); }

// An access list that lets anonymous clients read and write the line, but not publish a
// panel's marker: the link never sees its retained values confirmed.
const QString kMarkerBlocked = QStringLiteral(
    "acl_file %DIR%/acl\n");
const char* const kAcl =
    "topic readwrite plant/line1/state/#\n"
    "topic readwrite plant/line1/cmd/#\n"
    "topic readwrite plant/line1/status/#\n"
    "topic readwrite plant/line1/reply/#\n"
    "topic read plant/line1/sync/#\n";

TEST(PlantLinkEdges, NoWriteGoesOutBeforeTheRetainedValuesAreIn) {
    Broker broker(kMarkerBlocked, false);
    {
        QFile acl(QDir(broker.folder()).filePath(QStringLiteral("acl")));
        ASSERT_TRUE(acl.open(QIODevice::WriteOnly));
        acl.write(kAcl);
        acl.close();
        acl.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    }
    broker.start();
    MachineClient machine(broker.port(), "plant/line1/cmd/#", "test-machine", nullptr, nullptr, true);
    machine.publish(lineTopics().stateVariable(QStringLiteral("v.x")), encodeValue(Variant(int16_t(1))));
    plant_link::LinkSettings s = settingsFor(broker);
    s.gatherMs = 0;  // creation does not wait: the page could write at once
    auto link = std::make_shared<MqttLink>(s, [](const QString&) {});
    // Accepted by the broker, its marker refused: writes are refused until the link gives up
    // waiting for it.
    settle(300);
    EXPECT_EQ(failureOf([&] { link->writeVariable(QStringLiteral("v.x"), Variant(int16_t(2))); }).number(),
              ServerError::unavailable);
    ASSERT_TRUE(MachineClient::waitUntil([&] { return link->status() == LinkStatus::connected; }));
    EXPECT_EQ(reportsHolding(*link, "did not return the link's marker"), 1);
    link->writeVariable(QStringLiteral("v.x"), Variant(int16_t(3)));
    ASSERT_TRUE(MachineClient::waitUntil([&] { return machine.received().size() == 1; }));
    EXPECT_TRUE(machine.received().first().second.contains("\"value\":3"));
}

TEST(PlantLinkEdges, TheRetryWaitStartsAgainAfterAConnection) {
    Broker broker({}, false);
    plant_link::LinkSettings s = settingsFor(broker);
    s.gatherMs = 0;
    s.retryMinMs = 250;
    s.retryMaxMs = 8000;
    auto link = std::make_shared<MqttLink>(s, [](const QString&) {});
    // Down for 3.5 s: the wait has doubled to 4 s by then.
    QThread::msleep(3500);
    broker.start();
    ASSERT_TRUE(MachineClient::waitUntil([&] { return link->status() == LinkStatus::connected; }, 10000));
    broker.stop();
    ASSERT_TRUE(MachineClient::waitUntil([&] { return link->status() == LinkStatus::serverDown; }));
    broker.start();
    QElapsedTimer back;
    back.start();
    ASSERT_TRUE(MachineClient::waitUntil([&] { return link->status() == LinkStatus::connected; }, 10000));
    EXPECT_LT(back.elapsed(), 1500) << "the wait after the first connection was not the shortest";
    EXPECT_EQ(link->connections(), 2);
}

TEST(PlantLinkEdges, AMessageIdReusedAfterTheWrapIsNotTakenAsConfirmed) {
    Broker broker;
    MachineClient machine(broker.port(), "plant/line1/cmd/#", "test-machine", nullptr, nullptr, true);
    auto link = std::make_shared<MqttLink>(settingsFor(broker), [](const QString&) {});
    ASSERT_EQ(link->status(), LinkStatus::connected);
    // Nearly a whole round of message ids on this connection, each confirmed by the broker.
    constexpr int kBefore = 65500;
    for (int i = 0; i < kBefore; ++i) link->writeVariable(QStringLiteral("v.x"), Variant(int32_t(i)));
    ASSERT_TRUE(MachineClient::waitUntil([&] { return machine.received().size() == kBefore; }, 60000))
        << machine.received().size();
    // The broker forwards a message before it acknowledges it: a round trip of the machine's
    // own through the broker, which handles one message at a time, makes sure that the
    // acknowledgement of the last write went out too before the broker freezes.
    machine.publish(QByteArrayLiteral("plant/line1/cmd/round-trip"), QByteArrayLiteral("{}"), false);
    ASSERT_TRUE(MachineClient::waitUntil([&] { return machine.received().size() == kBefore + 1; }, 10000));
    // The next writes take the ids again from 1, those of the link's own first messages
    // among them. The broker confirms none of them, and then goes.
    broker.freeze();
    constexpr int kAfter = 100;
    for (int i = 0; i < kAfter; ++i) link->writeVariable(QStringLiteral("v.x"), Variant(int32_t(i)));
    broker.stop();
    ASSERT_TRUE(MachineClient::waitUntil([&] { return link->status() == LinkStatus::serverDown; }, 15000));
    settle();
    EXPECT_EQ(reportsHolding(*link, "did not confirm"), kAfter);
}

TEST(PlantLinkEdges, AStopDuringAnAttemptToAHostThatDoesNotAnswerIsQuick) {
    // A listening socket whose queue is full: the system drops every further connection
    // request, as a host that does not answer would.
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(server, 0), 0);
    ASSERT_EQ(::getsockname(server, reinterpret_cast<sockaddr*>(&a), &len), 0);
    std::vector<int> fillers;
    for (int i = 0; i < 3; ++i) {
        const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        // Non-blocking: done or in progress, each fills a place of the backlog.
        (void)::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fillers.push_back(c);
    }
    QThread::msleep(100);
    plant_link::LinkSettings s;
    QString why;
    ASSERT_TRUE(plant_link::parseLinkAddress(QStringLiteral("mqtt://127.0.0.1:%1/plant/line1").arg(ntohs(a.sin_port)), s, why));
    s.client = QStringLiteral("panel-1");
    s.gatherMs = 300;
    QStringList heard;
    {
        auto link = std::make_shared<MqttLink>(s, [&](const QString& r) { heard << r; });
        QThread::msleep(200);  // the attempt is under way
        QElapsedTimer stop;
        stop.start();
        link.reset();
        EXPECT_LT(stop.elapsed(), 1000);
    }
    // Long enough for the attempt to be given up: it says that the broker does not answer.
    s.keepAliveSeconds = 5;
    {
        auto link = std::make_shared<MqttLink>(s, [&](const QString& r) { heard << r; });
        ASSERT_TRUE(MachineClient::waitUntil([&] { return !link->reports().filter(QLatin1String("does not answer")).isEmpty(); },
                                             10000))
            << link->reports().join('\n').toStdString();
    }
    for (int c : fillers) ::close(c);
    ::close(server);
}

// A link that stops leaves its offline status with its stop time, retained; the broker must
// not take the goodbye for a lost connection and publish the will (no time) over it.
TEST(PlantLinkEdges, AStoppedLinkLeavesItsOfflineStatusWithItsStopTime) {
    Broker broker;
    for (int round = 0; round < 5; ++round) {
        {
            auto link = std::make_shared<MqttLink>(settingsFor(broker), [](const QString&) {});
            ASSERT_EQ(link->status(), LinkStatus::connected);
        }
        QThread::msleep(200);  // a will would come now
        MachineClient later(broker.port(), QByteArrayLiteral("plant/line1/status/panel-1"), "status-reader");
        ASSERT_TRUE(MachineClient::waitUntil([&] { return !later.received().isEmpty(); }));
        plant_link::PartyStatus status;
        QString why;
        ASSERT_TRUE(plant_link::decodeStatus(later.received().last().second, status, why)) << why.toStdString();
        EXPECT_FALSE(status.online);
        EXPECT_TRUE(status.at.isValid()) << "round " << round << ": " << later.received().last().second.toStdString();
    }
}

}  // namespace

#ifndef QT_NO_DEBUG
namespace {

// A debug build ends a call of the user-interface side from another thread at once.
TEST(PlantLinkEdgesDeathTest, AUserInterfaceMemberCalledFromAnotherThreadIsCaughtInADebugBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // No broker (its process would keep the death test's pipe open): a port nobody listens on.
    plant_link::LinkSettings s;
    QString why;
    ASSERT_TRUE(plant_link::parseLinkAddress(QStringLiteral("mqtt://127.0.0.1:%1/plant/line1").arg(freePort()), s, why));
    s.gatherMs = 100;
    EXPECT_DEATH(
        {
            auto link = std::make_shared<MqttLink>(s, [](const QString&) {});
            std::thread([&] { link->cell(QStringLiteral("_pp"), parseCell(QStringLiteral("b1"))); }).join();
        },
        "another thread");
}

}  // namespace
#endif
