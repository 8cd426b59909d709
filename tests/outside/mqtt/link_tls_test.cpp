// The plant link over TLS (mqtts://), against a broker with a certificate made for the test:
// the broker's certificate is checked against the CA of the settings, host name included.
#include "tests/outside/mqtt/link_fixture.h"
#include "tests/support/openssl.h"

#include "outside/processdata/server_failure.h"

#include <QProcess>

#include <functional>
#include <tuple>

using namespace test_broker;
using plant_link::encodeValue;
using plant_link::MqttLink;

namespace {

// A CA named `name` in folder, with a server certificate for 127.0.0.1 that it signed.
void makeCertificates(const QString& folder, const QString& name, const char* serverDays = "2") {
    const auto file = [&](const char* f) { return name + QLatin1Char('-') + QLatin1String(f); };
    ASSERT_TRUE(openssl(folder, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", file("ca.key"), "-out",
                                 file("ca.crt"), "-days", "2", "-subj", "/CN=" + name + " test CA"}));
    ASSERT_TRUE(openssl(folder, {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", file("server.key"), "-out",
                                 file("server.csr"), "-subj", "/CN=127.0.0.1"}));
    QFile ext(QDir(folder).filePath(file("ext")));
    ASSERT_TRUE(ext.open(QIODevice::WriteOnly));
    ext.write("subjectAltName=IP:127.0.0.1\n");
    ext.close();
    ASSERT_TRUE(openssl(folder, {"x509", "-req", "-in", file("server.csr"), "-CA", file("ca.crt"), "-CAkey", file("ca.key"),
                                 "-CAcreateserial", "-out", file("server.crt"), "-days", serverDays, "-extfile", file("ext")}));
    // The broker reads them as its own user.
    for (const QString& f : QDir(folder).entryList(QDir::Files))
        QFile::setPermissions(QDir(folder).filePath(f), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
}

class PlantLinkTls : public ::testing::Test {
protected:
    void SetUp() override {
        makeCertificates(broker.folder(), QStringLiteral("plant"));
        makeCertificates(broker.folder(), QStringLiteral("other"));
        broker.start();
    }
    plant_link::LinkSettings tls(const char* ca) {
        plant_link::LinkSettings s = settingsFor(broker);
        QString why;
        EXPECT_TRUE(plant_link::parseLinkAddress(QStringLiteral("mqtts://127.0.0.1:%1/plant/line1").arg(broker.port()), s, why));
        s.caFile = QDir(broker.folder()).filePath(QString::fromLatin1(ca));
        return s;
    }
    Broker broker{QStringLiteral("cafile %DIR%/plant-ca.crt\ncertfile %DIR%/plant-server.crt\nkeyfile %DIR%/plant-server.key\n"),
                  false};
};

TEST_F(PlantLinkTls, TheLinkConnectsToABrokerItsCaVouchesFor) {
    auto link = std::make_shared<MqttLink>(tls("plant-ca.crt"));
    EXPECT_EQ(link->status(), LinkStatus::connected) << link->reports().join(u'\n').toStdString();
    // Up, and without a machine side on the line a write is refused at once, not sent.
    EXPECT_EQ(failureOf([&] { link->writeVariable(QStringLiteral("parameter<.x>"), Variant(int16_t(1))); }).number(),
              ServerError::machineOffline);
}

TEST_F(PlantLinkTls, ABrokerOfAnotherCaIsRefused) {
    auto link = std::make_shared<MqttLink>(tls("other-ca.crt"));
    settle(300);
    EXPECT_EQ(link->status(), LinkStatus::serverDown);
    EXPECT_EQ(link->reports().filter(QLatin1String("cannot connect")).size(), 1) << link->reports().join(u'\n').toStdString();
    EXPECT_EQ(failureOf([&] { link->writeVariable(QStringLiteral("parameter<.x>"), Variant(int16_t(1))); }).number(),
              ServerError::unavailable);
}

// What each report says: the cause of a TLS failure and the file at fault, not "A TLS error
// occurred." or "Invalid function arguments provided.".
QString onlyReport(const MqttLink& link) {
    // The first attempt's report, however long a loaded machine takes to make it, then a while
    // more to see that no second one follows.
    for (int i = 0; i < 50 && link.reports().filter(QLatin1String("cannot connect")).isEmpty(); ++i) settle(100);
    settle(300);
    const QStringList r = link.reports().filter(QLatin1String("cannot connect"));
    EXPECT_EQ(r.size(), 1) << link.reports().join(u'\n').toStdString();
    EXPECT_EQ(link.status(), LinkStatus::serverDown);
    return r.value(0);
}

TEST_F(PlantLinkTls, EachTlsFailureSaysWhichItIs) {
    struct Case {
        const char* name;
        std::function<void(plant_link::LinkSettings&)> change;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"unknown issuer", [&](plant_link::LinkSettings& s) { s.caFile = QDir(broker.folder()).filePath("other-ca.crt"); },
         "unknown issuer"},
        {"host name mismatch", [](plant_link::LinkSettings& s) { s.host = QStringLiteral("localhost"); }, "host name mismatch"},
        {"missing CA file", [](plant_link::LinkSettings& s) { s.caFile = QStringLiteral("/nonexistent/plant-ca.crt"); },
         "'/nonexistent/plant-ca.crt' is missing"},
        {"missing key file",
         [&](plant_link::LinkSettings& s) {
             s.certFile = QDir(broker.folder()).filePath("plant-server.crt");
             s.keyFile = QDir(broker.folder()).filePath("no.key");
         },
         "no.key' is missing"},
    };
    for (const Case& c : cases) {
        plant_link::LinkSettings s = tls("plant-ca.crt");
        c.change(s);
        auto link = std::make_shared<MqttLink>(s, [](const QString&) {});
        const QString report = onlyReport(*link);
        EXPECT_TRUE(report.contains(QLatin1String(c.says))) << c.name << ": " << report.toStdString();
    }
}

TEST_F(PlantLinkTls, AKeyFileOthersMayReadIsRefusedLikeThePasswordFile) {
    plant_link::LinkSettings s = tls("plant-ca.crt");
    s.certFile = QDir(broker.folder()).filePath("plant-server.crt");
    s.keyFile = QDir(broker.folder()).filePath("plant-server.key");  // the test made it readable by others
    auto link = std::make_shared<MqttLink>(s, [](const QString&) {});
    EXPECT_TRUE(onlyReport(*link).contains(QLatin1String("may be read or written by others")));
}

TEST(PlantLinkTlsPorts, AnExpiredCertificateAndAPlainPortAreNamed) {
    Broker expired(QStringLiteral("cafile %DIR%/old-ca.crt\ncertfile %DIR%/old-server.crt\nkeyfile %DIR%/old-server.key\n"), false);
    makeCertificates(expired.folder(), QStringLiteral("old"), "-1");
    expired.start();
    Broker plain;
    for (auto [port, ca, says] : {std::tuple{expired.port(), expired.folder() + "/old-ca.crt", "expired"},
                                  std::tuple{plain.port(), expired.folder() + "/old-ca.crt", "does not speak TLS"}}) {
        plant_link::LinkSettings s = settingsFor(plain);
        QString why;
        ASSERT_TRUE(plant_link::parseLinkAddress(QStringLiteral("mqtts://127.0.0.1:%1/plant/line1").arg(port), s, why));
        s.caFile = ca;
        auto link = std::make_shared<MqttLink>(s, [](const QString&) {});
        const QString report = onlyReport(*link);
        EXPECT_TRUE(report.contains(QLatin1String(says))) << report.toStdString();
    }
}

}  // namespace
