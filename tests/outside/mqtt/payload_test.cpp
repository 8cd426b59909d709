// The pieces of the plant link that need no broker: the typed payload, the topic names, the
// broker address and the password file.
#include "outside/mqtt/link_settings.h"
#include "outside/mqtt/payload.h"
#include "outside/mqtt/topics.h"
#include "values/failure.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace plant_link;

namespace {

Variant roundTrip(const Variant& v) {
    Variant back;
    QString why;
    EXPECT_TRUE(decodeValue(encodeValue(v), back, why)) << why.toStdString();
    return back;
}

// An Array holding an Array … `depth` Arrays in all, around one Integer.
QByteArray nested(int depth) {
    QByteArray p = R"({"type":"Integer","value":1})";
    for (int i = 0; i < depth; ++i) p = R"({"type":"Array","bounds":[[0,0]],"items":[)" + p + "]}";
    return p;
}

TEST(PlantLinkPayload, EveryValueComesBackWithItsTypeAndValue) {
    VariantArray grid({{0, 2}, {0, 1}});
    grid.at({0, 0}) = int16_t(1);
    grid.at({2, 1}) = QStringLiteral("x");
    grid.at({1, 0}) = true;
    const std::vector<Variant> values = {
        Variant(),
        Variant::null(),
        Variant(int16_t(-32768)),
        Variant(int16_t(32767)),
        Variant(int32_t(INT32_MIN)),
        Variant(int32_t(INT32_MAX)),
        Variant(uint8_t(0)),
        Variant(uint8_t(255)),
        Variant(true),
        Variant(false),
        Variant(0.1f),
        Variant(std::numeric_limits<float>::max()),
        Variant(std::numeric_limits<float>::denorm_min()),
        Variant(0.1),
        Variant(-1e308),
        Variant(5e-324),
        Variant(std::numeric_limits<double>::infinity()),
        Variant(-std::numeric_limits<float>::infinity()),
        Variant(QString()),
        Variant(QStringLiteral("\"quoted\" \\ back\nline\x01 € 中 \U0001F600")),
        Variant(QString(QChar(0)) + QStringLiteral("after nul")),
        Variant(VariantArray::ofValues({Variant(int16_t(1)), Variant(QStringLiteral("a")), Variant()})),
        Variant(grid),
        Variant(VariantArray({{1, 0}})),  // empty
        // Bounds at the 32-bit edges, where lower - 1 and upper + 1 do not fit an int.
        Variant(VariantArray({{INT32_MIN, INT32_MIN}})),
        Variant(VariantArray({{INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN + 1}})),
        Variant(VariantArray({{INT32_MAX, INT32_MAX - 1}})),  // empty at the top edge
    };
    for (const Variant& v : values) {
        const Variant back = roundTrip(v);
        EXPECT_EQ(back.kind(), v.kind()) << encodeValue(v).toStdString();
        EXPECT_TRUE(back == v) << encodeValue(v).toStdString();
    }
    Variant deep;
    QString why;
    EXPECT_TRUE(decodeValue(nested(kMaxArrayDepth), deep, why)) << why.toStdString();
    const Variant nan = roundTrip(Variant(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(nan.kind(), Variant::Kind::Double);
    EXPECT_TRUE(std::isnan(nan.toDouble()));
}

TEST(PlantLinkPayload, ValuesThatCannotTravelAreATypeMismatch) {
    EXPECT_THROW(encodeValue(Variant::other(QStringLiteral("Date"))), Failure);
    EXPECT_THROW(encodeValue(Variant(VariantArray({{0, 0}, {0, 0}, {0, 0}}))), Failure);
}

TEST(PlantLinkPayload, PayloadsThatDoNotFitTheirTypeAreRefusedWithAReason) {
    const std::vector<QByteArray> bad = {
        "", "3", "[1]", "{\"type\":", R"({"value":1})", R"({"type":"Integer"})",
        R"({"type":"Integer","value":32768})", R"({"type":"Integer","value":1.5})",
        R"({"type":"Long","value":2147483648})", R"({"type":"Byte","value":-1})",
        R"({"type":"Boolean","value":1})", R"({"type":"Boolean","value":"true"})",
        R"({"type":"String","value":5})", R"({"type":"Single","value":1e39})",
        R"({"type":"Double","value":"nan"})", R"({"type":"integer","value":1})",
        R"({"type":"Array","bounds":[[0,1]],"items":[{"type":"Empty"}]})",
        R"({"type":"Array","bounds":[[0,0]],"items":[5]})",
        R"({"type":"Array","bounds":[[0,0],[0,0],[0,0]],"items":[{"type":"Empty"}]})",
        "{\"type\":\"String\",\"value\":\"" + QByteArray(kMaxPayloadBytes, 'x') + "\"}",
        // Bounds that no array can have, or that would allocate far more than is given.
        R"({"type":"Array","bounds":[[-2147483648,2147483647]],"items":[]})",
        R"({"type":"Array","bounds":[[-2147483649,0]],"items":[]})",
        R"({"type":"Array","bounds":[[0,2147483648]],"items":[]})",
        R"({"type":"Array","bounds":[[5,3]],"items":[]})",
        R"({"type":"Array","bounds":[[0,65535],[0,65535]],"items":[]})",
        R"({"type":"Array","bounds":[[0,70000]],"items":[]})",
        R"({"type":"Array","bounds":[[0,0.5]],"items":[{"type":"Empty"}]})",
        R"({"type":"Array","bounds":[[0]],"items":[{"type":"Empty"}]})",
        nested(kMaxArrayDepth + 1),
    };
    for (const QByteArray& p : bad) {
        Variant v(int16_t(9));
        QString why;
        EXPECT_FALSE(decodeValue(p, v, why)) << p.left(80).toStdString();
        EXPECT_FALSE(why.isEmpty()) << p.left(80).toStdString();
    }
}

TEST(PlantLinkTopics, NamesAreOneLevelAndComeBackAsTheyWere) {
    const Topics t{"plant/line1"};
    const QStringList names = {QStringLiteral("Ch1.M1_T_zyk_fehler<.mM1_md_timer>"), QStringLiteral("a/b+c#d%e"),
                               QStringLiteral("Größe\tx"), QStringLiteral("%41"), QStringLiteral("\uFEFF\uFEFFbom")};
    for (const QString& n : names) {
        const QByteArray topic = t.stateVariable(n);
        EXPECT_EQ(topic.count('/'), 4) << topic.toStdString();
        EXPECT_FALSE(topic.contains('+') || topic.contains('#'));
        const TopicName read = readTopic(t, topic);
        EXPECT_EQ(read.kind, TopicName::Kind::StateVariable);
        EXPECT_EQ(read.name, n);
    }
    // C1 control characters are valid UTF-8 that MQTT refuses in a topic: escaped, each of them,
    // and the character after them is not.
    for (char16_t c = 0x80; c <= 0x9f; ++c)
        EXPECT_EQ(encodeLevel(QString(QChar(c))), QStringLiteral("%C2%%1").arg(int(c), 2, 16).toUpper().toUtf8()) << int(c);
    EXPECT_EQ(encodeLevel(QString(QChar(0xa0))), QByteArray("\xc2\xa0"));
    EXPECT_EQ(t.stateCell(QStringLiteral("_pp"), parseCell(QStringLiteral("B13"))), QByteArray("plant/line1/state/cell/_pp/b13"));
    const TopicName c = readTopic(t, "plant/line1/state/cell/_PP/B13");
    EXPECT_EQ(c.kind, TopicName::Kind::StateCell);
    EXPECT_EQ(c.name, QStringLiteral("_pp"));
    EXPECT_EQ(c.cell, parseCell(QStringLiteral("b13")));
    for (const char* stray : {"plant/line2/state/var/x", "plant/line1/state/cell/_pp/zz", "plant/line1/state/var/%4",
                              "plant/line1/state/var/a/b", "plant/line1x/state/var/a", "plant/line1"})
        EXPECT_EQ(readTopic(t, stray).kind, TopicName::Kind::None) << stray;
}

TEST(PlantLinkSettings, BrokerAddresses) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int port;
        const char* root;
        bool tls;
    };
    const Case cases[] = {
        {"mqtt://127.0.0.1:1884/plant/line1", true, "127.0.0.1", 1884, "plant/line1", false},
        {"mqtt://broker/line", true, "broker", 1883, "line", false},
        {"mqtts://broker.plant/line", true, "broker.plant", 8883, "line", true},
        {"mqtt://broker:1883", false, "", 0, "", false},
        {"mqtt://broker:0/x", false, "", 0, "", false},
        {"mqtt://broker:70000/x", false, "", 0, "", false},
        {"mqtt://broker/a/+/b", false, "", 0, "", false},
        {"mqtt://broker/a/#", false, "", 0, "", false},
        {"mqtt://user:secret@broker/x", false, "", 0, "", false},
        {"http://broker/x", false, "", 0, "", false},
        {"broker:1883/x", false, "", 0, "", false},
    };
    for (const Case& c : cases) {
        LinkSettings s;
        QString why;
        EXPECT_EQ(parseLinkAddress(QString::fromLatin1(c.text), s, why), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_FALSE(why.isEmpty());
            EXPECT_FALSE(why.contains(QLatin1String("secret"))) << "a password in a message";
            continue;
        }
        EXPECT_EQ(s.host, QString::fromLatin1(c.host));
        EXPECT_EQ(s.port, c.port);
        EXPECT_EQ(s.root, QString::fromLatin1(c.root));
        EXPECT_EQ(s.tls, c.tls);
    }
}

TEST(PlantLinkSettings, APasswordFileThatOthersMayReadIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broker.pw"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("s3cret\r\nsecond line\n");
    f.close();
    QByteArray pw;
    QString why;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    EXPECT_FALSE(readPasswordFile(path, pw, why));
    EXPECT_TRUE(why.contains(QLatin1String("chmod 600")));
    EXPECT_FALSE(why.contains(QLatin1String("s3cret")));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(readPasswordFile(path, pw, why)) << why.toStdString();
    EXPECT_EQ(pw, QByteArray("s3cret"));
    EXPECT_FALSE(readPasswordFile(dir.filePath(QStringLiteral("missing")), pw, why));
    EXPECT_FALSE(readPasswordFile(dir.path(), pw, why));
}

}  // namespace

#include "outside/components.h"
#include "outside/files/installed_file_service.h"

#include <QDir>

namespace {

TEST(PlantLinkSettings, TheInstallationsSettingsFile) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Parameter"));
    QFile ini(QDir(dir.path()).filePath(QStringLiteral("Parameter/plantlink.ini")));  // any letter case
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Broker]\r\nHost = broker.plant\r\nPort=8884\r\nRoot=plant/line7\r\nClientName=line7-panel-2\r\n"
              "User=panel\r\nPasswordFile=Parameter\\broker.pw\r\nCaFile=Parameter\\ca.crt\r\nGatherMs=soon\r\n"
              "RetryMinMs=100\r\nRetryMaxMs=50\r\n");
    ini.close();
    setInstallationRoot(dir.path());
    releaseSharedComponents();
    QStringList problems;
    const LinkSettings s = readLinkSettings(&problems);
    EXPECT_EQ(s.host, QStringLiteral("broker.plant"));
    EXPECT_EQ(s.port, 8884);
    EXPECT_EQ(s.root, QStringLiteral("plant/line7"));
    EXPECT_EQ(s.client, QStringLiteral("line7-panel-2"));
    EXPECT_EQ(s.user, QStringLiteral("panel"));
    EXPECT_EQ(s.passwordFile, QDir(dir.path()).filePath(QStringLiteral("Parameter/broker.pw")));
    EXPECT_TRUE(s.tls);  // a CA file asks for TLS
    EXPECT_EQ(s.gatherMs, 3000);
    EXPECT_EQ(s.retryMinMs, 100);
    EXPECT_EQ(s.retryMaxMs, 100);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QLatin1String("GatherMs"))) << problems[0].toStdString();
    restoreDefaultComponents();
    resetInstalledFileServiceSettings();
}

}  // namespace

namespace {

// A panel without a ClientName is the same client to the broker at every start (a process id
// in the name made each start a new panel), and two installations on one computer differ.
TEST(PlantLinkSettings, TheDefaultClientNameIsStableAndNamesTheInstallation) {
    const QString a = defaultClientName(QStringLiteral("/opt/tessaro/line1"));
    EXPECT_EQ(a, defaultClientName(QStringLiteral("/opt/tessaro/line1")));
    EXPECT_NE(a, defaultClientName(QStringLiteral("/opt/tessaro/line2")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^tessaro-.+-[0-9a-f]{8}$")).match(a).hasMatch()) << a.toStdString();
}

}  // namespace
