// The sample installation has everything the presets page and the brand list ask for: every
// picture they name loads at each panel width through the real picture loader (the metafiles
// through libwmf), every allowed footer key of each machine has a picture, Program.ini holds
// the page's settings, and every text key has a text in German, English and Arabic.
#include "common/file_names.h"
#include "widgets/common/pictures.h"
#include "widgets/common/module_state.h"
#include "outside/files/installed_file_service.h"
#include "widgets/kit/language_table.h"
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/variable_names.h"
#include "settings/ini_image.h"
#include "settings/ini_profile.h"
#include "tests/support/recorders.h"

#include <QSet>
#include <algorithm>

#include <gmock/gmock.h>

namespace {

// Fixture for tests that read the sample installation's own folder. Unlike a test on a temporary
// copy, anything a test wrote into the installation would change the sample itself, so the tests
// here only read.
class SampleInstallation : public ::testing::Test {
protected:
    void SetUp() override {
        resetCommonState();
        setInstallationRoot(QStringLiteral(TESSARO_SAMPLE_SOURCE));
        language::reset();
    }
    void TearDown() override {
        language::reset();
        resetInstalledFileServiceSettings();
        resetCommonState();
    }
    // Loads a picture the way the page does; a failure shows up as a recorded message box.
    void expectPicture(const QString& name) {
        // The expectation below has one source position for every picture, so the trace is what
        // tells which name failed.
        SCOPED_TRACE(name.toStdString());
        const QPixmap picture = HoleBild(name);
        // An EXPECT rather than an ASSERT, so one bad picture does not hide the ones after it.
        EXPECT_FALSE(picture.isNull());
    }
    Recorders recorders;
};

// Kept as text because the width is spliced into the file names: "Standard\OK_" with 800 gives
// Standard\OK_800.gif.
const QString widths[] = {QStringLiteral("800"), QStringLiteral("1024"), QStringLiteral("1280")};

TEST_F(SampleInstallation, EveryNamedPictureLoadsAtEachWidth) {
    const QStringList stems = {
        // the presets page's footer (Show, WerteLesen) and the brand list's buttons
        "Standard\\F_engine_", "Standard\\F_Exit_", "Standard\\empty_", "Tessaro\\Tessaro_Bearb_",
        "Standard\\OK_", "Standard\\ESC_", "Standard\\F_up_", "Standard\\F_down_",
        "Tessaro\\Tessaro_Neu_", "Tessaro\\Tessaro_Abbruch_", "Tessaro\\Tessaro_OK_"};
    ASSERT_TRUE(OpenIni(QStringLiteral("Tessaro\\Tessaro.ini"), true, true));
    // The F3 entry is not a whole file name. The loop below completes it with level and width, so
    // level 4 at 1024 appends "4_1024.gif". It has to be read before CloseIni.
    const QString levelStem = InputIniString(QStringLiteral("Footer"), QStringLiteral("F3"), true);
    CloseIni();
    for (const QString& width : widths) {
        for (const QString& stem : stems) expectPicture(stem + width + QStringLiteral(".gif"));
        // Levels 0 to 5 are the same range that the seed test accepts for the password level.
        // Together with the 11 fixed stems this makes 17 pictures per width.
        for (int level = 0; level <= 5; ++level) {
            expectPicture(levelStem + QString::number(level) + u'_' + width + QStringLiteral(".gif"));
        }
    }
    EXPECT_THAT(*recorders.boxes, ::testing::IsEmpty());
}

TEST_F(SampleInstallation, ArmedFooterMetafilesRenderAtKeySize) {
    for (const char* name : {"Standard\\OK.wmf", "Standard\\ESC.wmf"}) {
        SCOPED_TRACE(name);
        const QImage image = HoleBild(QString::fromUtf8(name)).toImage();
        // Must stop here on a null image: the pixel reads below need real pixels.
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(114, 96));  // a footer key at 1280 pixels
        // A coloured face (green or red) with a white symbol, not a blank picture.
        const QColor face = image.pixelColor(10, image.height() / 2);
        // The sample is taken at x 10, halfway down (row 48 of 96). This check wants a strong
        // green or red, and the next wants the weaker of the two below 60, which rules out white,
        // grey and yellow. A green of (0, 128, 0) passes both; white fails the second with 255.
        EXPECT_TRUE(face.green() > 100 || face.red() > 150) << face.name().toStdString();
        EXPECT_LT(qMin(face.red(), face.green()), 60);
        bool white = false;
        // Walks the middle row and stops at the first pure white pixel. The comparison is exact,
        // so a nearly white edge pixel does not count.
        for (int x = 0; x < image.width() && !white; ++x) {
            white = image.pixelColor(x, image.height() / 2) == QColor(Qt::white);
        }
        EXPECT_TRUE(white);
    }
    EXPECT_THAT(*recorders.boxes, ::testing::IsEmpty());
}

TEST_F(SampleInstallation, EachMachinesAllowedKeysHaveAPicture) {
    ASSERT_TRUE(OpenIni(QStringLiteral("Tessaro\\Tessaro.ini"), true, true));
    QStringList pictures;
    for (int machine = 1; machine <= 3; ++machine) {
        int allowed = 0;
        for (int key = 1; key <= 10; ++key) {
            const QString entry = QStringLiteral("F") + QString::number(key);
            if (!InputIniBoolean(QStringLiteral("Machine") + QString::number(machine), entry, false)) continue;
            ++allowed;
            // The Footer section is shared by the machines, so a key allowed on two machines is
            // listed, and later loaded, twice.
            const QString picture = InputIniString(QStringLiteral("Footer"), entry, true);
            if (key != 3) pictures << picture;  // key 3's entry is a stem, checked above
        }
        // Without this lower bound, a machine with no allowed keys would add no pictures and the
        // test would pass without checking anything for it. Key 3 counts here although its picture
        // is left out of the list.
        EXPECT_GE(allowed, 3) << "machine " << machine;
    }
    CloseIni();
    for (const QString& picture : pictures) expectPicture(picture);
    EXPECT_THAT(*recorders.boxes, ::testing::IsEmpty());
}

TEST_F(SampleInstallation, ProgramIniHoldsThePagesSettings) {
    const QString file = QStringLiteral("Parameter\\Program.ini");
    EXPECT_TRUE(LoadIniBoolean(QStringLiteral("Project"), QStringLiteral("ManualDowntimeTimerActiv"), file, true, true));
    EXPECT_EQ(LoadIniString(QStringLiteral("Project"), QStringLiteral("ManualDowntimeTimer"), file, true, true), "30");
    // The value is ignored because either setting is acceptable; the read matters only for the
    // message box it might record, which the next line checks.
    LoadIniBoolean(QStringLiteral("Project"), QStringLiteral("ManualDowntimeReasons"), file, true, true);
    EXPECT_THAT(*recorders.boxes, ::testing::IsEmpty());
}

TEST_F(SampleInstallation, EveryTextKeyInEveryLanguage) {
    QStringList missing;
    // The hook holds a reference to the local list, so it is valid only while this test body runs.
    language::setMissingTextHook([&](const QString& message) { missing << message; });
    // The comparison includes the order of the languages, not just their presence.
    EXPECT_EQ(language::languages(), QStringList({"de", "en", "ar"}));
    const QStringList keys = {"@Tessaro.0",  "@Tessaro.11", "@Tessaro.12", "@Tessaro.13", "@Tessaro.14",
                              "@Tessaro.15", "@Tessaro.16", "@Tessaro.17", "Standard.1000", "Standard.15000",
                              // the definition editor's row names and the input mask's messages
                              "Standard.16001", "Standard.16002", "Standard.16003", "Standard.16010",
                              "Standard.16011", "Standard.16012", "Standard.16013", "Standard.16014"};
    for (const QString& code : language::languages()) {
        language::setCurrent(code);
        // Starts empty for each language: two languages may share a word, but two keys within one
        // language may not.
        QSet<QString> seen;
        for (const QString& key : keys) {
            SCOPED_TRACE((code + u' ' + key).toStdString());
            const QString text = language::text(key);
            EXPECT_TRUE(language::hasText(key));
            EXPECT_FALSE(seen.contains(text)) << "two keys share the text " << text.toStdString();
            seen.insert(text);
            const bool arabic = std::any_of(text.begin(), text.end(),
                                            [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
            // Works in both directions: an Arabic entry without a single letter from U+0600 to
            // U+06FF fails, and so does a German or English one that contains such a letter.
            EXPECT_EQ(arabic, code == u"ar");
        }
    }
    EXPECT_THAT(missing, ::testing::IsEmpty());
}

TEST_F(SampleInstallation, SeedDescribesThreeMachines) {
    EmbeddedServer& server = embeddedServer();
    // The server is shared by the whole process, so values left by an earlier test could otherwise
    // satisfy the checks below.
    server.reset();
    server.seedFromFile(QStringLiteral(TESSARO_SAMPLE_SOURCE "/Parameter/Simulation.seed"));
    using namespace ProcessVariable;
    EXPECT_EQ(server.variable(maschinenanzahl()).toInteger(), 3);
    for (int machine = 1; machine <= 3; ++machine) {
        const QString designation = server.variable(maschinenbez(machine)).toString();
        EXPECT_FALSE(designation.isEmpty());
        // The timer variable is named after the machine's designation, not its number, so a
        // designation changed in the seed needs its timer entry changed too.
        EXPECT_TRUE(server.hasVariable(manualDowntimeTimer(designation))) << designation.toStdString();
    }
    EXPECT_EQ(server.variable(aufloesung()).toInteger(), 1024);
    EXPECT_EQ(server.variable(aktuelleMaschine()).toInteger(), 1);
    const int level = server.variable(passwort()).toInteger();
    EXPECT_TRUE(level >= 0 && level <= 5);
    EXPECT_TRUE(server.hasVariable(uhrzeiteingabe()) && server.hasVariable(arabisch()) &&
                server.hasVariable(bdeManuellerStillstand()));
    // The brand the machine runs, as the page's data link reads it.
    for (const char* cell : {"b4", "b13", "b14", "b15"}) {
        EXPECT_FALSE(server.cell(DataLinkItems::sheet(), QString::fromUtf8(cell)).toString().isEmpty()) << cell;
    }
    EXPECT_EQ(server.cell(DataLinkItems::sheet(), QStringLiteral("b14")).toString(), QStringLiteral("Calder Gold"));
    // TearDown does not reset the server, so the test does it here. With only EXPECT checks above,
    // a failed one still reaches this line.
    server.reset();
}

}  // namespace
