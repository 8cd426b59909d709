// What a machine side reports beside a value (its time stamp and quality), a bare number as a
// PLC publishes it, and commands written in the type that the machine reports.
#include "tests/outside/mqtt/link_fixture.h"

#include "outside/processdata/server_failure.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace test_broker;
using plant_link::encodeValue;
using plant_link::MqttLink;
using plant_link::Quality;

namespace {

// Checks what the link takes from a payload besides the value, and how it uses the type that the
// machine last reported. The machine client publishes raw payloads before the link is created, so
// that they are gathered, and further ones afterwards, which need settle() before they can be
// read. The learned type works in both directions: a bare number coming in is read in it, and a
// command going out is converted to it. For commands, the tests parse the JSON that the machine
// client received.
const QString kTimer = QStringLiteral("Ch1.M1_T_zyk_fehler<.mM1_md_timer>");

class LineState : public ::testing::Test {
protected:
    // The broker is declared before the client, whose initializer asks for its port. Destruction
    // runs the other way round, so the client goes first.
    Broker broker;
    MachineClient machine{broker.port(), "plant/line1/cmd/#", "test-machine", nullptr, nullptr, true};
    plant_link::Topics topics = lineTopics();

    void raw(const QString& name, const QByteArray& payload) { machine.publish(topics.stateVariable(name), payload); }
    // The callback drops the texts it is given, as the tests look at reports() instead.
    std::shared_ptr<MqttLink> open() { return std::make_shared<MqttLink>(settingsFor(broker), [](const QString&) {}); }
    // Counts by substring, so a name that is part of another reported name would be counted for
    // both.
    static int reportsOn(const MqttLink& link, const QString& name) {
        int n = 0;
        for (const QString& r : link.reports()) n += r.contains(name) ? 1 : 0;
        return n;
    }
};

TEST_F(LineState, TimeAndQualityComeWithTheValueAndUnknownMembersAreIgnored) {
    // The member "unit" is the unknown one here, and it must not get the payload refused.
    raw(QStringLiteral("v.good"), R"({"type":"Integer","value":3,"time":"2027-01-02T08:15:00.250+01:00","unit":"s"})");
    raw(QStringLiteral("v.uncertain"), R"({"type":"Long","value":4,"quality":"uncertain"})");
    raw(QStringLiteral("v.plain"), encodeValue(Variant(int16_t(5))));
    machine.publish(topics.stateCell(QStringLiteral("_pp"), parseCell(QStringLiteral("b13"))),
                    R"({"type":"String","value":"x","quality":"bad"})");
    auto link = open();

    EXPECT_EQ(link->readVariable(QStringLiteral("v.good")).toInteger(), 3);
    const plant_link::StateMark good = link->variableMark(QStringLiteral("v.good"));
    EXPECT_TRUE(good.current());
    // 08:15:00.250 at an offset of +01:00 is 07:15:00.250 in UTC.
    EXPECT_EQ(good.time, QDateTime(QDate(2027, 1, 2), QTime(7, 15, 0, 250), Qt::UTC));
    EXPECT_EQ(link->variableMark(QStringLiteral("v.uncertain")).quality, Quality::uncertain);
    // Uncertain already counts as not current, not just bad.
    EXPECT_FALSE(link->variableMark(QStringLiteral("v.uncertain")).current());
    EXPECT_EQ(link->readVariable(QStringLiteral("v.uncertain")).toLong(), 4);  // shown, as not current
    // A payload with neither member is current and has no valid time.
    EXPECT_TRUE(link->variableMark(QStringLiteral("v.plain")).current());
    EXPECT_FALSE(link->variableMark(QStringLiteral("v.plain")).time.isValid());
    EXPECT_EQ(link->cellMark(QStringLiteral("_pp"), parseCell(QStringLiteral("b13"))).quality, Quality::bad);

    // Good again: the mark goes with the value it came with.
    raw(QStringLiteral("v.uncertain"), R"({"type":"Long","value":6})");
    settle();
    EXPECT_TRUE(link->variableMark(QStringLiteral("v.uncertain")).current());

    // A quality or a time that is none: refused, the last value and its mark kept.
    raw(QStringLiteral("v.good"), R"({"type":"Integer","value":9,"quality":"fine"})");
    raw(QStringLiteral("v.plain"), R"({"type":"Integer","value":9,"time":"yesterday"})");
    settle();
    // The 9 would be a valid Integer, so the standing 3 and 5 show that one bad member refuses the
    // whole payload and not just the mark.
    EXPECT_EQ(link->readVariable(QStringLiteral("v.good")).toInteger(), 3);
    EXPECT_EQ(link->readVariable(QStringLiteral("v.plain")).toInteger(), 5);
    EXPECT_EQ(reportsOn(*link, QStringLiteral("v.good")), 1);
    EXPECT_EQ(reportsOn(*link, QStringLiteral("v.plain")), 1);
}

TEST_F(LineState, ABareNumberIsTakenInTheVariablesTypeOrRefusedSayingWhatIsExpected) {
    raw(kTimer, encodeValue(Variant(int16_t(30))));
    raw(QStringLiteral("v.single"), encodeValue(Variant(1.5f)));
    // No typed value comes before this number, so the link has no type to read it in.
    raw(QStringLiteral("v.new"), "12");
    auto link = open();
    // Never typed: refused, with what to publish instead.
    EXPECT_EQ(failureOf([&] { link->readVariable(QStringLiteral("v.new")); }).number(), ServerError::unknownVariable);
    ASSERT_EQ(reportsOn(*link, QStringLiteral("v.new")), 1);
    for (const QString& r : link->reports()) {
        if (!r.contains(QLatin1String("v.new"))) continue;
        // The report wraps the refused 12 in a typed payload that can be published as it stands.
        EXPECT_TRUE(r.contains(QLatin1String(R"({"type":"Integer","value":12})"))) << r.toStdString();
    }

    // White space around the number is allowed. The type comes from the 30 taken at creation.
    raw(kTimer, " 45\n");
    // -2.25e1 is -22.5, which a single holds exactly, so the comparison below needs no tolerance.
    raw(QStringLiteral("v.single"), "-2.25e1");
    settle();
    const Variant timer = link->readVariable(kTimer);
    // The kind is checked too, since a bare 45 could as well have become a Long or a double.
    EXPECT_EQ(timer.kind(), Variant::Kind::Integer);
    EXPECT_EQ(timer.toInteger(), 45);
    EXPECT_EQ(link->readVariable(QStringLiteral("v.single")), Variant(-22.5f));

    // No Integer: refused, the Integer kept, and the report names the type.
    raw(kTimer, "4.5");
    settle();
    EXPECT_EQ(link->readVariable(kTimer).toInteger(), 45);
    ASSERT_FALSE(link->reports().isEmpty());
    EXPECT_TRUE(link->reports().last().contains(QLatin1String("no Integer"))) << link->reports().last().toStdString();
}

TEST_F(LineState, ACommandGoesInTheTypeTheMachineReportsForItsVariable) {
    raw(kTimer, encodeValue(Variant(int16_t(30))));
    raw(QStringLiteral("v.text"), encodeValue(Variant(QStringLiteral("a"))));
    // Created after both states are published, so the link knows Integer for the timer and String
    // for v.text before the first write.
    auto link = open();
    auto access = plant_link::makeMqttVariableAccess(link);
    // The first two members are what a page writes, the last two what the machine must find in the
    // JSON.
    struct Case {
        QString name;
        Variant given;
        const char* type;
        QJsonValue value;
    };
    // Text "45", Long 46 and double 47.0 all leave as Integer for the timer, while the number 5
    // leaves as the text "5" for v.text.
    const std::vector<Case> cases = {
        {kTimer, Variant(QStringLiteral("45")), "Integer", 45},
        {kTimer, Variant(int32_t(46)), "Integer", 46},
        {kTimer, Variant(47.0), "Integer", 47},
        {QStringLiteral("v.text"), Variant(int16_t(5)), "String", QStringLiteral("5")},
        {QStringLiteral("v.unreported"), Variant(int32_t(5)), "Long", 5},  // nothing known: as given
    };
    for (const Case& c : cases) {
        // Emptied per case, so that a count of one and first() below belong to this write.
        machine.clear();
        Variant v = c.given;
        access->WriteVariable(c.name, v);
        ASSERT_TRUE(MachineClient::waitUntil([&] { return machine.received().size() == 1; })) << c.type;
        const QJsonObject o = QJsonDocument::fromJson(machine.received().first().second).object();
        EXPECT_EQ(o.value(u"type").toString(), QLatin1String(c.type)) << c.name.toStdString();
        // A JSON number and a JSON text never compare equal, so a 45 sent as "45" would fail here.
        EXPECT_EQ(o.value(u"value"), c.value) << c.name.toStdString();
    }
    // A value that is no Integer is not sent: the write fails at once and says why.
    machine.clear();
    Variant text(QStringLiteral("abc"));
    const Failure f = failureOf([&] { access->WriteVariable(kTimer, text); });
    EXPECT_EQ(f.number(), ServerError::writeFailed);
    EXPECT_TRUE(f.description().contains(QLatin1String("Integer"))) << f.description().toStdString();
    // Gives a command sent in spite of the failure time to arrive, so that the empty list means
    // something.
    settle();
    EXPECT_TRUE(machine.received().isEmpty());
}

TEST_F(LineState, ACellGoesInTheTypeTheMachineReportsForIt) {
    // Only b1 gets a reported type; b4 stays unknown to the link.
    machine.publish(topics.stateCell(QStringLiteral("_pp"), parseCell(QStringLiteral("b1"))), encodeValue(Variant(int16_t(0))));
    auto link = open();
    auto data = plant_link::makeMqttDataLink(link);
    Variant values(VariantArray::ofValues({Variant(QStringLiteral("Company B")), Variant(int32_t(2))}));
    data->SendData(QStringLiteral("_pp!b4,b1"), values, 5000);
    ASSERT_TRUE(MachineClient::waitUntil([&] { return machine.received().size() == 1; }));
    const QJsonObject o = QJsonDocument::fromJson(machine.received().first().second).object();
    const QJsonArray cells = o.value(u"cells").toArray();
    ASSERT_EQ(cells.size(), 2);
    EXPECT_EQ(cells[0].toObject().value(u"type").toString(), QStringLiteral("String"));  // never reported: as given
    // Given as a 32-bit 2, which would go out as Long, but b1 was reported as Integer and that
    // type wins.
    EXPECT_EQ(cells[1].toObject().value(u"type").toString(), QStringLiteral("Integer"));
    EXPECT_EQ(cells[1].toObject().value(u"value").toInt(), 2);
}

}  // namespace
