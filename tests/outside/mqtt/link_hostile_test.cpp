// The plant link against payloads and topics that a hostile or broken party publishes on the
// broker: arrays at the 32-bit edges retained before the link starts, refused payloads
// reported once per topic with the last good value kept, and a flood of distinct topics
// within the bound of kept values.
#include "tests/outside/mqtt/link_fixture.h"

#include "outside/processdata/server_failure.h"

#include <QFile>

using namespace test_broker;
using plant_link::encodeValue;
using plant_link::MqttLink;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

const QByteArray kLowEdge = R"({"type":"Array","bounds":[[-2147483648,-2147483648]],"items":[{"type":"Integer","value":1}]})";
const QByteArray kHighEdge =
    R"({"type":"Array","bounds":[[2147483647,2147483647],[-2147483648,-2147483647]],"items":[{"type":"Empty"},{"type":"Long","value":7}]})";

QByteArray nestedArray(int depth) {
    QByteArray p = R"({"type":"Integer","value":1})";
    for (int i = 0; i < depth; ++i) p = R"({"type":"Array","bounds":[[0,0]],"items":[)" + p + "]}";
    return p;
}

int reportsHolding(const MqttLink& link, const QString& text) {
    int n = 0;
    for (const QString& r : link.reports()) n += r.contains(text) ? 1 : 0;
    return n;
}

class HostileLine : public ::testing::Test {
protected:
    Broker broker;
    MachineClient machine{broker.port()};
    plant_link::Topics topics = lineTopics();

    void raw(const QString& name, const QByteArray& payload) { machine.publish(topics.stateVariable(name), payload); }
    std::shared_ptr<MqttLink> open(plant_link::LinkSettings s) {
        return std::make_shared<MqttLink>(std::move(s), [](const QString&) {});
    }
};

TEST_F(HostileLine, ArraysAtTheEdgesRetainedBeforeTheLinkStartsAreTakenAndBadOnesReportedOnce) {
    raw(QStringLiteral("v.low"), kLowEdge);
    raw(QStringLiteral("v.high"), kHighEdge);
    raw(QStringLiteral("v.deep"), nestedArray(plant_link::kMaxArrayDepth + 1));
    raw(QStringLiteral("v.huge"), R"({"type":"Array","bounds":[[-2147483648,2147483647]],"items":[]})");
    raw(QStringLiteral("v.good"), encodeValue(Variant(int16_t(4))));

    auto link = open(settingsFor(broker));
    ASSERT_EQ(link->status(), LinkStatus::connected);
    const Variant low = link->readVariable(QStringLiteral("v.low"));
    EXPECT_EQ(low.array().lbound(1), INT32_MIN);
    EXPECT_EQ(low.array().at({INT32_MIN}).toInteger(), 1);
    const Variant high = link->readVariable(QStringLiteral("v.high"));
    EXPECT_EQ(high.array().at({INT32_MAX, INT32_MIN + 1}).toLong(), 7);
    for (const char* bad : {"v.deep", "v.huge"}) {
        EXPECT_EQ(failureOf([&] { link->readVariable(QString::fromLatin1(bad)); }).number(), ServerError::unknownVariable);
        EXPECT_EQ(reportsHolding(*link, QStringLiteral("plant/line1/state/var/%1").arg(QLatin1String(bad))), 1) << bad;
    }

    // Refused again and again: still one report, and the last good value stays.
    for (int i = 0; i < 3; ++i) raw(QStringLiteral("v.good"), R"({"type":"Integer","value":70000})");
    raw(QStringLiteral("v.deep"), nestedArray(plant_link::kMaxArrayDepth + 2));
    settle();
    EXPECT_EQ(link->readVariable(QStringLiteral("v.good")).toInteger(), 4);
    EXPECT_EQ(reportsHolding(*link, QStringLiteral("plant/line1/state/var/v.good")), 1);
    EXPECT_EQ(reportsHolding(*link, QStringLiteral("plant/line1/state/var/v.deep")), 1);
    // A good value in between: the next refusal is news again.
    raw(QStringLiteral("v.good"), encodeValue(Variant(int16_t(5))));
    raw(QStringLiteral("v.good"), "3.5");
    settle();
    EXPECT_EQ(link->readVariable(QStringLiteral("v.good")).toInteger(), 5);
    EXPECT_EQ(reportsHolding(*link, QStringLiteral("plant/line1/state/var/v.good")), 2);
    EXPECT_EQ(link->status(), LinkStatus::connected);
}

long residentKiB() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (::sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// A publisher without a thread of its own: it writes a batch, then waits until the batch is
// out, so that its queue stays small whatever the count.
class Flood {
public:
    explicit Flood(int port) {
        mosquitto_lib_init();
        h_ = mosquitto_new("flood", true, nullptr);
        mosquitto_connect(h_, "127.0.0.1", port, 30);
    }
    ~Flood() { mosquitto_destroy(h_); }
    void publish(const QByteArray& topic, const QByteArray& payload, int qos = 0) {
        mosquitto_publish(h_, nullptr, topic.constData(), static_cast<int>(payload.size()), payload.constData(), qos, false);
        if (++queued_ % 500 == 0) drain();
    }
    void drain() {
        while (mosquitto_want_write(h_)) mosquitto_loop(h_, 10, 1);
    }

private:
    mosquitto* h_;
    int queued_ = 0;
};

TEST(HostileFlood, SixHundredThousandDistinctTopicsStayWithinTheBoundWithOneReport) {
    // The broker queues without a limit, as a busy machine would find it: nothing is dropped
    // on the way to the link.
    Broker broker(QStringLiteral("max_queued_messages 0\n"));
    const plant_link::Topics topics = lineTopics();
    auto link = std::make_shared<MqttLink>(settingsFor(broker), [](const QString&) {});
    ASSERT_EQ(link->status(), LinkStatus::connected);
    const long before = residentKiB();
    constexpr int kTopics = 600000;
    {
        Flood flood(broker.port());
        const QByteArray payload = encodeValue(Variant(QStringLiteral("a value of some length, as a name would be")));
        for (int i = 0; i < kTopics; ++i) {
            flood.publish(topics.stateVariable(QStringLiteral("flood.%1").arg(i)), payload);
            if (i % 20000 == 0) QCoreApplication::processEvents();
        }
        // Behind the flood on the same connection: a new value on the first topic.
        flood.publish(topics.stateVariable(QStringLiteral("flood.0")), encodeValue(Variant(int16_t(1))), 1);
        flood.drain();
        ASSERT_TRUE(MachineClient::waitUntil(
            [&] {
                try {
                    return link->readVariable(QStringLiteral("flood.0")).kind() == Variant::Kind::Integer;
                } catch (const Failure&) {
                    return false;
                }
            },
            60000));
    }
    EXPECT_EQ(failureOf([&] { link->readVariable(QStringLiteral("flood.%1").arg(kTopics - 1)); }).number(),
              ServerError::unknownVariable);
    EXPECT_EQ(reportsHolding(*link, QStringLiteral("state topics")), 1) << link->reports().join('\n').toStdString();
    // Unbounded, the values alone took over 300 MB; the bound's values take a few. Under
    // AddressSanitizer freed memory waits in its quarantine and the resident size says
    // nothing of what the link keeps: the bound above is checked there all the same.
    if (!kAddressSanitizer) {
        EXPECT_LT(residentKiB() - before, 64 * 1024);
    }
}

}  // namespace
