// Setting up a run: the seed of the installation reaches the embedded server, the context
// options override it variable by variable, a missing or broken seed is reported and the run
// goes on, the language is chosen from the installation's table, and the sample installation
// is found beside the program.
#include "app/panel/panel_options.h"
#include "app/panel/panel_setup.h"
#include "widgets/common/module_state.h"
#include "outside/files/installed_file_service.h"
#include "widgets/kit/language_table.h"
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/variable_names.h"
#include "tests/support/recorders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

void write(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

class PanelSetup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        embeddedServer().reset();
        language::reset();
        setUpComponents(root.path(), true);
    }
    void TearDown() override {
        embeddedServer().reset();
        language::reset();
        resetInstalledFileServiceSettings();
        resetCommonState();
    }
    void seed(const QByteArray& text) { write(root.path() + QStringLiteral("/Parameter/Simulation.seed"), text); }
    static Variant var(const QString& name) { return embeddedServer().variable(name); }

    Recorders recorders;
    QTemporaryDir root;
};

TEST_F(PanelSetup, ContextOptionsOverrideTheSeed) {
    // The seed's file name is matched without regard to letter case, as every name is.
    write(root.path() + QStringLiteral("/parameter/SIMULATION.SEED"),
          "parameter<.aufloesung> = Integer 1280\n"
          "Ch-1.intern<.passwort> = Integer 1\n"
          "Ch-1.intern<.aktuelle_maschine> = Integer 1\n"
          "Ch-1.param_client<.arabisch> = Boolean false\n"
          "parameter<.maschinenanzahl> = Integer 3\n");
    using namespace ProcessVariable;

    PanelOptions none;
    EXPECT_THAT(prepareServer(none), ::testing::IsEmpty());
    EXPECT_EQ(var(aufloesung()).toInteger(), 1280);
    EXPECT_EQ(var(passwort()).toInteger(), 1);
    EXPECT_FALSE(var(arabisch()).toBoolean());

    PanelOptions all;
    all.width = 800;
    all.level = 5;
    all.machine = 3;
    all.rtl = true;
    EXPECT_THAT(prepareServer(all), ::testing::IsEmpty());
    EXPECT_EQ(var(aufloesung()).toInteger(), 800);
    EXPECT_EQ(var(passwort()).toInteger(), 5);
    EXPECT_EQ(var(aktuelleMaschine()).toInteger(), 3);
    EXPECT_TRUE(var(arabisch()).toBoolean());
    EXPECT_EQ(var(maschinenanzahl()).toInteger(), 3);  // not an option: the seed's value stays
    // The page reads them as Integer and Boolean: the options set exactly those types.
    EXPECT_EQ(var(aufloesung()).typeName(), "Integer");
    EXPECT_EQ(var(arabisch()).typeName(), "Boolean");
}

TEST_F(PanelSetup, MissingOrBrokenSeedIsReportedAndTheOptionsStillApply) {
    PanelOptions options;
    options.level = 4;
    const QStringList missing = prepareServer(options);
    ASSERT_EQ(missing.size(), 1);
    EXPECT_THAT(missing[0].toStdString(), HasSubstr("Simulation.seed"));
    EXPECT_EQ(var(ProcessVariable::passwort()).toInteger(), 4);

    embeddedServer().reset();
    seed("Ch-1.intern<.passwort> = Integer 2\nparameter<.aufloesung> = Integer wide\n");
    const QStringList broken = prepareServer(options);
    ASSERT_EQ(broken.size(), 1);
    EXPECT_THAT(broken[0].toStdString(), HasSubstr("line 2"));
    EXPECT_EQ(var(ProcessVariable::passwort()).toInteger(), 4);
    EXPECT_FALSE(embeddedServer().hasVariable(ProcessVariable::aufloesung()));  // nothing of a bad seed is set
}

TEST_F(PanelSetup, LanguageComesFromTheInstallationsTable) {
    write(root.path() + QStringLiteral("/Language/Texts.txt"), "key\tde\ten\nStandard.1\tEins\tOne\n");
    QString error;
    EXPECT_TRUE(chooseLanguage(QStringLiteral("en"), &error));
    EXPECT_EQ(language::text(QStringLiteral("Standard.1")), "One");
    EXPECT_FALSE(chooseLanguage(QStringLiteral("fr"), &error));
    EXPECT_EQ(error, "--language must be one of de, en, not 'fr'");
    EXPECT_EQ(language::current(), "en");  // a refused code changes nothing
}

TEST_F(PanelSetup, SampleInstallationIsFoundBesideTheProgramInstalledOrInTheBuild) {
    QTemporaryDir tree;
    const QString bin = tree.path() + QStringLiteral("/bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    const auto folder = [&](const char* relative) { return QDir::cleanPath(tree.path() + u'/' + QLatin1String(relative)); };
    // Nothing beside the program: the sample installation that this build made.
    ASSERT_TRUE(QFileInfo(QStringLiteral(TESSARO_BUILD_SAMPLE_DIR)).isDir());
    EXPECT_EQ(defaultInstallationFolder(bin), QDir::cleanPath(QStringLiteral(TESSARO_BUILD_SAMPLE_DIR)));
    // Installed under a prefix; then a sample in the program's folder; then one beside it, as in
    // a build tree: each wins over the ones before.
    for (const char* relative : {"share/tessaro/sample", "bin/sample", "sample"}) {
        SCOPED_TRACE(relative);
        ASSERT_TRUE(QDir().mkpath(folder(relative)));
        EXPECT_EQ(defaultInstallationFolder(bin), folder(relative));
    }
}

}  // namespace
