// The host's public way to the plant link (TessaroPlantLink.h): an address and the
// installation's settings in, the page on the line out; a bad address installs nothing; the
// link's reports reach the host's receiver.
#include "api/TessaroPlantLink.h"
#include "tests/app/line-simulator/line_sim_fixture.h"

#include <QFile>

using namespace presets_test;

namespace {

TEST_F(LineSim, TheHostsCallPutsThePageOnTheLineWithItsOwnLevel) {
    startSim();
    // A setting the file gets wrong is said, and its default applies.
    writeText(QStringLiteral("Parameter/PlantLink.ini"), QStringLiteral("[Broker]\r\nGatherMs=soon\r\n"));
    QStringList problems;
    QStringList heard;
    PlantLinkOptions options;
    options.reported = [&](const QString& report) { heard << report; };
    options.localVariables.insert(ProcessVariable::passwort(), Variant(int16_t(2)));
    ASSERT_TRUE(installPlantLink(broker->address(), problems, options));
    ASSERT_EQ(problems.size(), 1) << problems.join('|').toStdString();
    EXPECT_TRUE(problems[0].contains(QLatin1String("GatherMs"))) << problems[0].toStdString();

    install();
    Tessaro& page = showSettled();
    EXPECT_EQ(brandRows(), QStringList({"BA", "Long brand A", "Company A", "C-100"}));
    EXPECT_EQ(page.state().MaschinenAnzahl, 2);
    EXPECT_EQ(page.state().PasswortStufe, 2);  // the panel's own
    link = openLink(QStringLiteral("watcher"));
    // The panel's level never travels: the line has none (the simulator publishes no panel's own variable).
    EXPECT_TRUE(link->lineVariable(ProcessVariable::passwort()).isEmpty());
    EXPECT_TRUE(linkWaits([&] { return lineVariable(ProcessVariable::ocxName()).toString() == QStringLiteral("Tessaro"); }));
    EXPECT_TRUE(heard.isEmpty()) << heard.join('|').toStdString();
    EXPECT_TRUE(reports().empty()) << procedures().join(',').toStdString();
}

TEST_F(LineSim, AnAddressThatIsNoneInstallsNothing) {
    const ComponentFactories& f = componentFactories();
    const bool hadVariables = static_cast<bool>(f.variableAccess);
    const bool hadDataLink = static_cast<bool>(f.dataLink);
    const struct {
        QString address;
        const char* why;
    } cases[] = {
        {QStringLiteral("mqtt://127.0.0.1:1883"), "topic root"},
        {QStringLiteral("mqtt://panel:secret@127.0.0.1:1883/plant/line1"), "takes no login"},
        {QStringLiteral("mqtt://127.0.0.1:0/plant/line1"), "not a port number"},
        {QStringLiteral("http://127.0.0.1/plant/line1"), "not a broker address"},
        {QStringLiteral("mqtt://127.0.0.1:1883/plant/+"), "wildcards"},
    };
    for (const auto& c : cases) {
        QStringList problems;
        EXPECT_FALSE(installPlantLink(c.address, problems)) << c.address.toStdString();
        ASSERT_EQ(problems.size(), 1) << c.address.toStdString();
        EXPECT_TRUE(problems[0].contains(QLatin1String(c.why))) << problems[0].toStdString();
        EXPECT_FALSE(problems[0].contains(QLatin1String("secret"))) << problems[0].toStdString();
    }
    EXPECT_EQ(static_cast<bool>(f.variableAccess), hadVariables);
    EXPECT_EQ(static_cast<bool>(f.dataLink), hadDataLink);
}

TEST_F(LineSim, APasswordFileOthersMayReadIsReportedToTheHost) {
    writeText(QStringLiteral("Parameter/PlantLink.ini"),
              QStringLiteral("[Broker]\r\nUser=panel\r\nPasswordFile=Parameter\\broker.pw\r\nGatherMs=200\r\n"));
    writeText(QStringLiteral("Parameter/broker.pw"), QStringLiteral("secret\n"));
    QFile::setPermissions(path(QStringLiteral("Parameter/broker.pw")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    QStringList problems;
    QStringList heard;
    PlantLinkOptions options;
    options.reported = [&](const QString& report) { heard << report; };
    ASSERT_TRUE(installPlantLink(broker->address(), problems, options));
    EXPECT_TRUE(problems.isEmpty()) << problems.join('|').toStdString();
    ASSERT_FALSE(heard.isEmpty());
    EXPECT_TRUE(heard.join('|').contains(QLatin1String("does not connect"))) << heard.join('|').toStdString();
    EXPECT_FALSE(heard.join('|').contains(QLatin1String("secret")));
}

}  // namespace
