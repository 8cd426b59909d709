// A host name with addresses of both families, the first of which refuses: "localhost" on a
// standard Debian system resolves to ::1 first, while a broker may listen on 127.0.0.1 only.
// This machine's resolver may not do so; the test runs itself again in a mount namespace of
// its own, where a hosts file gives a name both addresses, ::1 first.
#include "tests/outside/mqtt/link_fixture.h"

#include "outside/mqtt/address_family.h"
#include "outside/processdata/server_failure.h"

#include <QCoreApplication>
#include <QProcess>

using namespace test_broker;
using plant_link::MqttLink;

namespace {

const char* const kPortVariable = "TESSARO_DUAL_HOST_PORT";

TEST(PlantLinkFamilies, ANameWhoseFirstAddressRefusesIsReachedOnTheOtherFamily) {
    if (qEnvironmentVariableIsSet(kPortVariable)) {
        // Inside the namespace: the broker of the outer run is on 127.0.0.1 only.
        const int port = qEnvironmentVariableIntValue(kPortVariable);
        std::atomic<bool> stopping{false};
        EXPECT_EQ(plant_link::familyBindAddress("dualhost", port, 1000, stopping), QByteArray("0.0.0.0"));
        plant_link::LinkSettings s;
        QString why;
        ASSERT_TRUE(plant_link::parseLinkAddress(QStringLiteral("mqtt://dualhost:%1/plant/line1").arg(port), s, why));
        s.client = QStringLiteral("panel-1");
        s.gatherMs = 3000;
        auto link = std::make_shared<MqttLink>(s, [](const QString&) {});
        EXPECT_EQ(link->status(), LinkStatus::connected) << link->reports().join(u'\n').toStdString();
        return;
    }
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("true")});
    if (!probe.waitForFinished(5000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        GTEST_SKIP() << "a mount namespace of its own needs root here (unshare -m)";
    Broker broker;
    const QString hosts = QDir(broker.folder()).filePath(QStringLiteral("hosts"));
    QFile f(hosts);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("::1 dualhost\n127.0.0.1 dualhost\n");
    f.close();
    QProcess inner;
    inner.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kPortVariable), QString::number(broker.port()));
    inner.setProcessEnvironment(env);
    inner.start(QStringLiteral("unshare"),
                {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                 QStringLiteral("mount --bind \"$0\" /etc/hosts && exec \"$1\" --gtest_filter=PlantLinkFamilies.*"), hosts,
                 QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(inner.waitForFinished(30000));
    const QString said = QString::fromLocal8Bit(inner.readAll());
    EXPECT_EQ(inner.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains(QLatin1String("[  PASSED  ] 1 test"))) << said.toStdString();
}

}  // namespace
