// The plant link against a real mosquitto broker: gathering at creation, reads, commands,
// events per batch, refused payloads.
#include "tests/outside/mqtt/link_fixture.h"

#include "outside/processdata/server_failure.h"
#include "outside/processdata/variable_access.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace test_broker;
using plant_link::encodeValue;
using plant_link::MqttLink;

namespace {

// Exercises the link directly and through its two adapters, variable access and data link, on a
// broker of its own for each test. The helpers state() and cell() publish as the machine, and the
// machine client's list of received messages shows what the link sent. States published before
// open() are gathered during creation; later ones arrive on the link's thread and their events
// wait for the Qt event loop, hence the calls to settle(). A write leaves the link's answer as it
// was until the machine reports the new value, except for local variables, which change at once.
const QString kLevel = QStringLiteral("Ch-1.intern<.passwort>");
const QString kCount = QStringLiteral("parameter<.maschinenanzahl>");

class PlantLinkTest : public ::testing::Test {
protected:
    Broker broker;
    MachineClient machine{broker.port(), "plant/line1/cmd/#", "test-machine", nullptr, nullptr, true};
    plant_link::Topics topics = lineTopics();

    void state(const QString& name, const Variant& v) { machine.publish(topics.stateVariable(name), encodeValue(v)); }
    void cell(const char* name, const Variant& v) {
        machine.publish(topics.stateCell(QStringLiteral("_pp"), parseCell(QString::fromLatin1(name))), encodeValue(v));
    }
    // The client name ends up as "from" in commands, so a test with two links gives each its own.
    std::shared_ptr<MqttLink> open(const QString& client = QStringLiteral("panel-1")) {
        return std::make_shared<MqttLink>(settingsFor(broker, client));
    }
};

TEST_F(PlantLinkTest, RetainedValuesAreThereWhenCreationReturnsAndKeepTheirTypes) {
    // The rows sit where types get lost: -70000 needs more than 16 bits, 255 and -32768 are the
    // ends of their ranges, 0.1 differs between single and double, and empty and null must stay
    // apart. The text mixes quotes, a tab and a character beyond 16 bits, and the last name holds
    // characters that mean something in an MQTT topic.
    const std::vector<std::pair<QString, Variant>> values = {
        {QStringLiteral("Ch-1.intern<.stufe>"), Variant(int16_t(3))},
        {QStringLiteral("v.long"), Variant(int32_t(-70000))},
        {QStringLiteral("v.single"), Variant(0.1f)},
        {QStringLiteral("v.double"), Variant(0.1)},
        {QStringLiteral("v.byte"), Variant(uint8_t(255))},
        {QStringLiteral("v.bool"), Variant(true)},
        {QStringLiteral("v.text"), Variant(QStringLiteral("Größe \"A\"\t/ + # é 中 \U0001F600"))},
        {QStringLiteral("v.empty"), Variant()},
        {QStringLiteral("v.null"), Variant::null()},
        {QStringLiteral("name/with+odd#chars%"), Variant(int16_t(-32768))},
    };
    for (const auto& [name, value] : values) state(name, value);
    cell("b13", Variant(QStringLiteral("Calder Gold")));

    auto link = open();
    // No event loop has run: the values came with creation.
    for (const auto& [name, value] : values) {
        const Variant got = link->readVariable(name);
        // Compared on its own, so the type is checked whatever equality makes of two kinds.
        EXPECT_EQ(got.kind(), value.kind()) << name.toStdString();
        EXPECT_TRUE(got == value) << name.toStdString();
    }
    EXPECT_EQ(link->cell(QStringLiteral("_pp"), parseCell(QStringLiteral("b13"))).toString(), QStringLiteral("Calder Gold"));
    EXPECT_EQ(link->status(), LinkStatus::connected);
    // Gathering is over and the link is connected, so a missing name is unknown and not
    // unavailable.
    EXPECT_EQ(failureOf([&] { link->readVariable(QStringLiteral("not.there")); }).number(), ServerError::unknownVariable);
}

TEST_F(PlantLinkTest, AWriteIsACommandAndThePageKeepsWhatTheMachineReports) {
    state(kCount, Variant(int16_t(2)));
    auto link = open();
    auto access = plant_link::makeMqttVariableAccess(link);
    Variant v(int16_t(5));
    access->WriteVariable(kCount, v);
    ASSERT_TRUE(MachineClient::waitUntil([&] { return machine.received().size() == 1; }));
    const auto [topic, payload] = machine.received().first();
    EXPECT_EQ(topic, topics.commandVariable(kCount));
    const QJsonObject o = QJsonDocument::fromJson(payload).object();
    EXPECT_EQ(o.value(u"type").toString(), QStringLiteral("Integer"));
    EXPECT_EQ(o.value(u"value").toInt(), 5);
    // Taken from the link's settings, so that the machine can tell which panel asked.
    EXPECT_EQ(o.value(u"from").toString(), QStringLiteral("panel-1"));
    // Until the machine reports the new value, the old one stands.
    EXPECT_EQ(access->ReadVariable(kCount).toInteger(), 2);
    // Plays the machine taking the command over; this state is what moves the answer from 2 to 5.
    state(kCount, Variant(int16_t(5)));
    settle();
    EXPECT_EQ(access->ReadVariable(kCount).toInteger(), 5);
}

TEST_F(PlantLinkTest, AWriteOfANameWithCharactersTheBrokerRefusesInATopicStillGoesOut) {
    // MQTT refuses topics with control characters (C1 included) and non-characters; such a
    // name, decoded from an INI file's code page, is written escaped like "/" and "#".
    state(kCount, Variant(int16_t(2)));
    auto link = open();
    // U+0085 and U+009F are C1 control characters, U+FDD0 and U+FFFF are non-characters.
    const QStringList names = {QStringLiteral("Ch1.M1_x") + QChar(0x85), QStringLiteral("a") + QChar(0x9F) + u'b',
                               QStringLiteral("k") + QChar(0xFDD0), QStringLiteral("k") + QChar(0xFFFF)};
    for (const QString& name : names) {
        const QByteArray topic = topics.commandVariable(name);
        // Two levels for the line, then cmd, the kind and the name make five levels and four
        // slashes. One more would mean that the name had been split.
        EXPECT_EQ(topic.count('/'), 4) << topic.toStdString();
        // Reading the topic undoes the escaping, so the machine's side gets the exact name back.
        EXPECT_EQ(plant_link::readTopic(topics, topic).name, name);
        // A refused topic shows as a Failure from the write. Catching it names the topic at fault
        // and lets the remaining names be tried.
        try {
            link->writeVariable(name, Variant(int16_t(1)));
        } catch (const Failure& f) {
            ADD_FAILURE() << topic.toStdString() << ": " << f.description().toStdString();
        }
    }
    ASSERT_TRUE(MachineClient::waitUntil([&] { return machine.received().size() == names.size(); }));
    // The commands went out over one connection and are expected in the order of the writes.
    for (qsizetype i = 0; i < names.size(); ++i) EXPECT_EQ(machine.received().at(i).first, topics.commandVariable(names[i]));
}

TEST_F(PlantLinkTest, LocalVariablesAnswerHereAndAreNeverSent) {
    auto link = open();
    // From here on the link answers this name itself, without a state from the machine.
    link->setLocalVariable(kLevel, Variant(int16_t(4)));
    EXPECT_EQ(link->readVariable(kLevel).toInteger(), 4);
    // Takes effect at once, unlike a write to a variable of the line, which waits for the
    // machine's report.
    link->writeVariable(kLevel, Variant(int16_t(1)));
    EXPECT_EQ(link->readVariable(kLevel).toInteger(), 1);
    settle();
    EXPECT_TRUE(machine.received().isEmpty());
}

TEST_F(PlantLinkTest, SendDataIsOneCommandWithTheCellsInOrder) {
    auto link = open();
    auto data = plant_link::makeMqttDataLink(link);
    Variant values(VariantArray::ofValues({Variant(QStringLiteral("Long")), Variant(QStringLiteral("Short")),
                                           Variant(QStringLiteral("C-1")), Variant(int16_t(1))}));
    // The range b13-b15 stands for three cells and b1 for the fourth, so the four values go to
    // b13, b14, b15 and b1 in the order of the items and not of the sheet.
    data->SendData(QStringLiteral("_pp!b13-b15,b1"), values, 5000);
    ASSERT_TRUE(MachineClient::waitUntil([&] { return machine.received().size() == 1; }));
    const auto [topic, payload] = machine.received().first();
    EXPECT_EQ(topic, QByteArray("plant/line1/cmd/cell/_pp"));
    const QJsonObject o = QJsonDocument::fromJson(payload).object();
    const QJsonArray cells = o.value(u"cells").toArray();
    ASSERT_EQ(cells.size(), 4);
    EXPECT_EQ(cells[0].toObject().value(u"cell").toString(), QStringLiteral("b13"));
    // Index 2 is b15, the end of the range, and carries the third value.
    EXPECT_EQ(cells[2].toObject().value(u"value").toString(), QStringLiteral("C-1"));
    EXPECT_EQ(cells[3].toObject().value(u"cell").toString(), QStringLiteral("b1"));
    EXPECT_EQ(cells[3].toObject().value(u"type").toString(), QStringLiteral("Integer"));

    // Values that do not fit the cells are refused before anything is sent.
    Variant two(VariantArray::ofValues({Variant(int16_t(1)), Variant(int16_t(2))}));
    // Two values for four cells are badValues, and a sheet without cells is badItems. Neither may
    // send a part of the command.
    EXPECT_EQ(failureOf([&] { data->SendData(QStringLiteral("_pp!b13-b15,b1"), two, 5000); }).number(), ServerError::badValues);
    EXPECT_EQ(failureOf([&] { data->SendData(QStringLiteral("_pp"), two, 5000); }).number(), ServerError::badItems);
    settle();
    // The one message is the valid command from above.
    EXPECT_EQ(machine.received().size(), 1);
}

TEST_F(PlantLinkTest, OnNewDataComesOncePerBatchAndOnlyForWatchedCellsThatChanged) {
    cell("b4", Variant(QStringLiteral("Acme")));
    cell("b13", Variant(QStringLiteral("Old")));
    auto link = open();
    // Its constructor runs the events of connecting and then sets the counters to zero, so data
    // counts only what happens from here on.
    CountedLink counted(link, QStringLiteral("_pp!b4,b13-b16"));
    // The items make two groups: 0 is b4 and 1 is b13-b16. Even a single cell comes as an array of
    // row and column.
    EXPECT_EQ(counted.group(0).array().at({0, 0}).toString(), QStringLiteral("Acme"));

    // Two changes before the event loop runs: one event.
    cell("b13", Variant(QStringLiteral("New")));
    cell("b14", Variant(QStringLiteral("Gold")));
    // settle() sleeps before it runs events, so both changes wait behind the same event. Running
    // the loop between the two publishes could give two.
    settle(500);  // both are with the link before its news is run
    EXPECT_EQ(counted.data, 1);
    const Variant brand = counted.group(1);
    // b13-b16 are four rows, numbered 0 to 3.
    EXPECT_EQ(brand.array().ubound(1), 3);
    EXPECT_EQ(brand.array().at({0, 0}).toString(), QStringLiteral("New"));
    EXPECT_EQ(brand.array().at({1, 0}).toString(), QStringLiteral("Gold"));
    // Row 3 is b16, which the machine never reported: it is empty and no failure.
    EXPECT_TRUE(brand.array().at({3, 0}).isEmpty());

    // A cell that nobody watches, and a value reported again, are no news.
    cell("b20", Variant(QStringLiteral("x")));
    cell("b13", Variant(QStringLiteral("New")));
    settle();
    EXPECT_EQ(counted.data, 1);

    // A disconnected link hears nothing more, not even what is on its way.
    cell("b13", Variant(QStringLiteral("Newer")));
    // Sleeps without running events, so that the change has reached the link while its event is
    // still waiting when Disconnect comes.
    QThread::msleep(150);
    counted.link->Disconnect();
    QCoreApplication::processEvents();
    EXPECT_EQ(counted.data, 1);
    // After Disconnect the data link no longer answers from the values it showed before.
    EXPECT_EQ(failureOf([&] { counted.group(0); }).number(), ServerError::notConnected);
}

TEST_F(PlantLinkTest, WrongPayloadsAreReportedOnceAndTheLastGoodValueStays) {
    state(kCount, Variant(int16_t(2)));
    cell("b13", Variant(QStringLiteral("Good")));
    auto link = open();
    CountedLink counted(link, QStringLiteral("_pp!b4,b13-b16"));
    const QByteArray countTopic = topics.stateVariable(kCount);
    const QByteArray cellTopic = topics.stateCell(QStringLiteral("_pp"), parseCell(QStringLiteral("b13")));
    const QByteArray hugeTopic = topics.stateCell(QStringLiteral("_pp"), parseCell(QStringLiteral("b15")));
    struct Case {
        const char* what;
        QByteArray topic;
        QByteArray payload;
    };
    // Cases for one topic must stand together, because the check in the loop compares a topic only
    // with that of the case before it. Each case leaves its topic bad for the next one.
    const std::vector<Case> cases = {
        {"a bare number that is no Integer", countTopic, "5.5"},
        {"not JSON either", countTopic, "{\"type\":"},
        {"Integer beyond 16 bits", countTopic, R"({"type":"Integer","value":40000})"},
        {"text for an Integer", countTopic, R"({"type":"Integer","value":"5"})"},
        {"unknown type", countTopic, R"({"type":"Currency","value":5})"},
        {"no type", cellTopic, R"({"value":"x"})"},
        {"huge text", hugeTopic, "{\"type\":\"String\",\"value\":\"" + QByteArray(200 * 1024, 'x') + "\"}"},
    };
    for (const Case& c : cases) {
        const qsizetype before = link->reports().size();
        machine.publish(c.topic, c.payload);
        settle();
        EXPECT_EQ(link->readVariable(kCount).toInteger(), 2) << c.what;
        EXPECT_EQ(counted.group(1).array().at({0, 0}).toString(), QStringLiteral("Good")) << c.what;
        // Reported when a topic turns bad, not again while it stays bad.
        const bool firstOnTopic = &c == &cases[0] || c.topic != (&c - 1)->topic;
        EXPECT_EQ(link->reports().size() - before, firstOnTopic ? 1 : 0) << c.what;
    }
    // Refused payloads change no watched cell, so they must not raise an event.
    EXPECT_EQ(counted.data, 0);
    // The last case carries a text of 200 * 1024 characters and is refused for its size, though it
    // is well-formed JSON of a known type.
    EXPECT_TRUE(link->reports().last().contains(QLatin1String("larger than")));
    // A good value again is taken.
    state(kCount, Variant(int16_t(7)));
    settle();
    // One good value is enough to bring the topic back after five refusals.
    EXPECT_EQ(link->readVariable(kCount).toInteger(), 7);
}

TEST_F(PlantLinkTest, TwoPanelsOnOneBrokerSeeWhatTheMachineReportsForEither) {
    auto first = open(QStringLiteral("panel-1"));
    auto second = open(QStringLiteral("panel-2"));
    CountedLink onFirst(first, QStringLiteral("_pp!b4,b13-b16"));
    CountedLink onSecond(second, QStringLiteral("_pp!b4,b13-b16"));
    Variant values(VariantArray::ofValues({Variant(QStringLiteral("Firma")), Variant(int16_t(2))}));
    // Sends through a second data link on the same plant link; onFirst only listens. Its values
    // are b4 and b1, and b1 is in nobody's watched items.
    plant_link::makeMqttDataLink(first)->SendData(QStringLiteral("_pp!b4,b1"), values, 5000);
    ASSERT_TRUE(MachineClient::waitUntil([&] { return machine.received().size() == 1; }));
    // The machine takes it over and reports it: both panels show it.
    cell("b4", Variant(QStringLiteral("Firma")));
    // Exactly one event for each: the command alone raises none at the sender, and the machine's
    // single state reaches both.
    ASSERT_TRUE(MachineClient::waitUntil([&] { return onFirst.data == 1 && onSecond.data == 1; }));
    EXPECT_EQ(onSecond.group(0).array().at({0, 0}).toString(), QStringLiteral("Firma"));
}

}  // namespace
