// The plant link on a broker that wants a login and keeps access lists, configured as
// docs/plant-link.md shows: the password from a file of its own, never in a report.
#include "tests/outside/mqtt/link_fixture.h"

#include "outside/components.h"
#include "outside/files/installed_file_service.h"
#include "outside/processdata/server_failure.h"
#include "outside/processdata/variable_names.h"

#include <QProcess>

using namespace test_broker;
using plant_link::encodeValue;
using plant_link::MqttLink;

namespace {

// Drives a link that must log in, against a broker that refuses anonymous clients, and checks what
// the panel's login may do and what a failed login leaves in the reports. The fixture creates the
// broker without starting it, writes the password and access files into its folder, and starts it
// last. Tests that expect a connection publish the machine's state first, because the link gathers
// retained values while it is created. A further client that uses the panel's own login then tries
// to report states, and the value the link holds must not move.
const QString kCount = QStringLiteral("parameter<.maschinenanzahl>");

// The access list of docs/plant-link.md, as a plant would install it.
QByteArray exampleAcl() {
    QFile f(QStringLiteral(TESSARO_SOURCE_DIR "/docs/plant-link.acl"));
    // An ASSERT cannot stand here, since it returns without a value. If the open fails, the test
    // is marked as failed and an empty list goes back.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return f.readAll();
}

class PlantLinkLogin : public ::testing::Test {
protected:
    void SetUp() override {
        // Hashed passwords, as mosquitto_passwd writes them; readable by the broker's user.
        const QString passwd = QDir(broker.folder()).filePath(QStringLiteral("passwd"));
        for (const auto& [user, pw] : {std::pair{"panel", "panel-secret-1"}, std::pair{"machine", "machine-secret-2"}}) {
            QStringList args{QStringLiteral("-b"), passwd, QString::fromLatin1(user), QString::fromLatin1(pw)};
            // With -c the tool makes the file anew and drops what was in it, so only the first
            // user gets it. On the second, the panel's entry would be lost.
            if (!QFileInfo::exists(passwd)) args.prepend(QStringLiteral("-c"));
            ASSERT_EQ(QProcess::execute(QStringLiteral("mosquitto_passwd"), args), 0);
        }
        QFile acl(QDir(broker.folder()).filePath(QStringLiteral("acl")));
        ASSERT_TRUE(acl.open(QIODevice::WriteOnly));
        acl.write(exampleAcl());
        acl.close();
        // Both files end with mode 0604, after the access list has been closed and so flushed.
        for (const QString& f : {passwd, acl.fileName()})
            QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        broker.start();  // with the files in place
    }

    // Writes the password with a line end behind it, as an editor leaves it, and sets the mode
    // last. The path is fixed, so a second call in one test replaces the first file.
    QString passwordFile(const char* password, QFileDevice::Permissions mode) {
        const QString path = QDir(broker.folder()).filePath(QStringLiteral("panel.pw"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(password);
        f.write("\n");
        f.close();
        QFile::setPermissions(path, mode);
        return path;
    }

    // The default is mode 0600, which the link accepts. A test that wants the file refused passes
    // a wider mode.
    plant_link::LinkSettings login(const char* password, QFileDevice::Permissions mode = QFileDevice::ReadOwner |
                                                                                          QFileDevice::WriteOwner) {
        plant_link::LinkSettings s = settingsFor(broker);
        s.user = QStringLiteral("panel");
        s.passwordFile = passwordFile(password, mode);
        return s;
    }

    // Not started here, because the two files that this configuration names do not exist until
    // SetUp has written them.
    Broker broker{QStringLiteral("allow_anonymous false\npassword_file %DIR%/passwd\nacl_file %DIR%/acl\n"), false};
};

TEST_F(PlantLinkLogin, APanelLogsInReadsItsLineAndWritesOnlyCommands) {
    MachineClient machine(broker.port(), "plant/line1/cmd/#", "machine-1", "machine", "machine-secret-2", true);
    const plant_link::Topics topics = lineTopics();
    machine.publish(topics.stateVariable(kCount), encodeValue(Variant(int16_t(2))));
    auto link = std::make_shared<MqttLink>(login("panel-secret-1"));
    ASSERT_EQ(link->status(), LinkStatus::connected) << link->reports().join(u'\n').toStdString();
    EXPECT_EQ(link->readVariable(kCount).toInteger(), 2);
    link->writeVariable(kCount, Variant(int16_t(3)));
    // Arrival at the machine shows that the access list lets the panel's login publish commands.
    ASSERT_TRUE(MachineClient::waitUntil([&] { return machine.received().size() == 1; }));

    // The access lists keep a panel's login from reporting states itself.
    MachineClient rogue(broker.port(), {}, "rogue", "panel", "panel-secret-1");
    rogue.publish(topics.stateVariable(kCount), encodeValue(Variant(int16_t(99))));
    // Nothing can be waited for when a message should not come, so the 99 gets 300 ms to arrive
    // before the 2 is checked.
    settle(300);
    EXPECT_EQ(link->readVariable(kCount).toInteger(), 2);
}

// An installation that takes the level from the line: only the machine side's retained state
// sets it, and the access list lets no panel's login publish there.
TEST_F(PlantLinkLogin, ALevelFromTheLineComesOnlyFromTheMachineSide) {
    QTemporaryDir installation;
    QDir().mkpath(installation.filePath(QStringLiteral("Parameter")));
    QFile ini(installation.filePath(QStringLiteral("Parameter/PlantLink.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Panel]\r\nLevelFromLine=true\r\n");
    ini.close();
    // The installation root outlives this test, so the old one is kept and put back at the end.
    const QString before = installationRoot();
    setInstallationRoot(installation.path());
    // Released after each change of the root, so that components made under one root do not serve
    // under the other.
    releaseSharedComponents();

    const QByteArray level = lineTopics().stateVariable(ProcessVariable::passwort());
    MachineClient machine(broker.port(), "plant/line1/cmd/#", "machine-1", "machine", "machine-secret-2", true);
    machine.publish(level, encodeValue(Variant(int16_t(4))));
    auto link = std::make_shared<MqttLink>(login("panel-secret-1"));
    ASSERT_EQ(link->status(), LinkStatus::connected) << link->reports().join(u'\n').toStdString();
    EXPECT_EQ(link->readVariable(ProcessVariable::passwort()).toInteger(), 4);
    // Another panel's login may not: the broker drops it, the level stays.
    MachineClient rogue(broker.port(), {}, "rogue", "panel", "panel-secret-1");
    rogue.publish(level, encodeValue(Variant(int16_t(5))));
    settle(300);
    EXPECT_EQ(link->readVariable(ProcessVariable::passwort()).toInteger(), 4);
    machine.publish(level, encodeValue(Variant(int16_t(1))));
    // The change from 4 to 1 reaches a link that is already running, so it is polled for and not
    // read once.
    EXPECT_TRUE(MachineClient::waitUntil([&] {
        QCoreApplication::processEvents();
        return link->readVariable(ProcessVariable::passwort()).toInteger() == 1;
    }));
    // The link goes first, so that it is no longer alive when the root and the shared components
    // change under it.
    link.reset();
    setInstallationRoot(before);
    releaseSharedComponents();
}

TEST_F(PlantLinkLogin, AWrongPasswordIsReportedOnceAndNeverShown) {
    auto link = std::make_shared<MqttLink>(login("not-the-password"));
    // The retry delay lies between 50 and 200 ms, so 600 ms leave room for about three attempts
    // even at the longest delay. One matching report then shows that repeats are held back.
    settle(600);  // several attempts
    EXPECT_EQ(link->status(), LinkStatus::serverDown);
    const QStringList reports = link->reports();
    EXPECT_EQ(reports.filter(QLatin1String("refuses the link")).size(), 1) << reports.join(u'\n').toStdString();
    for (const QString& r : reports) EXPECT_FALSE(r.contains(QLatin1String("not-the-password"))) << r.toStdString();
    // Without a login the write fails in the call itself and is not kept for later.
    EXPECT_EQ(failureOf([&] { link->writeVariable(kCount, Variant(int16_t(1))); }).number(), ServerError::unavailable);
}

// The added group right makes the mode 0640. The password is the correct one, so the mode alone
// keeps the link down, and the report names the remedy without the password.
TEST_F(PlantLinkLogin, APasswordFileOthersMayReadIsNotUsed) {
    auto link = std::make_shared<MqttLink>(
        login("panel-secret-1", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    EXPECT_EQ(link->status(), LinkStatus::serverDown);
    ASSERT_FALSE(link->reports().isEmpty());
    EXPECT_TRUE(link->reports().first().contains(QLatin1String("chmod 600"))) << link->reports().first().toStdString();
    EXPECT_FALSE(link->reports().first().contains(QLatin1String("panel-secret-1")));
}

}  // namespace
