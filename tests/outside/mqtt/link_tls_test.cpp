// The plant link over TLS (mqtts://), against a broker with a certificate made for the test:
// the broker's certificate is checked against the CA of the settings, host name included.
#include "tests/outside/mqtt/link_fixture.h"

#include "outside/processdata/server_failure.h"

#include <QProcess>

using namespace test_broker;
using plant_link::encodeValue;
using plant_link::MqttLink;

namespace {

bool openssl(const QString& folder, const QStringList& args) {
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok) ADD_FAILURE() << "openssl " << args.join(u' ').toStdString() << ": " << p.readAll().toStdString();
    return ok;
}

// A CA named `name` in folder, with a server certificate for 127.0.0.1 that it signed.
void makeCertificates(const QString& folder, const QString& name) {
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
                                 "-CAcreateserial", "-out", file("server.crt"), "-days", "2", "-extfile", file("ext")}));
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
    link->writeVariable(QStringLiteral("parameter<.x>"), Variant(int16_t(1)));
}

TEST_F(PlantLinkTls, ABrokerOfAnotherCaIsRefused) {
    auto link = std::make_shared<MqttLink>(tls("other-ca.crt"));
    settle(300);
    EXPECT_EQ(link->status(), LinkStatus::serverDown);
    EXPECT_EQ(link->reports().filter(QLatin1String("cannot connect")).size(), 1) << link->reports().join(u'\n').toStdString();
    EXPECT_EQ(failureOf([&] { link->writeVariable(QStringLiteral("parameter<.x>"), Variant(int16_t(1))); }).number(),
              ServerError::unavailable);
}

}  // namespace
