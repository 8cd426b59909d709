// tessaro-panel as a program: its exit status and messages for good and bad command lines,
// and --screenshot runs on the sample installation that write a PNG of the panel's size and
// meet no missing picture, INI entry or text on the way.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

struct PanelRun {
    int status = -1;
    QString out;
    QString err;
};

PanelRun runPanel(const QStringList& arguments, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TESSARO_PANEL_PROGRAM), arguments);
    PanelRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("did not finish normally: ") + QString::fromUtf8(process.readAllStandardError());
        return run;
    }
    run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The panel's own lines on standard error: reports, message boxes, problems (Qt's chatter
// about its runtime folder left out).
QStringList panelLines(const QString& err) {
    QStringList lines;
    for (const QString& line : err.split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("tessaro-panel:")) || line.startsWith(QLatin1String("Language:"))) lines << line;
    }
    return lines;
}

TEST(PanelProgram, HelpGoesToStandardOutput) {
    const PanelRun run = runPanel({QStringLiteral("--help")});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.startsWith(QLatin1String("usage: tessaro-panel ")));
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

TEST(PanelProgram, BadCommandLinesExitTwoWithTheUsageLine) {
    const QStringList lines[] = {
        {"--width", "900"}, {"--level", "7"}, {"--machine", "x"}, {"--bogus"}, {"stray"},
        {"--screenshot"},   // the value is missing
        {"-platform"},      // Qt's platform option without its name
        {"--language", "xx", "--screenshot", QDir::temp().filePath("never.png")},  // no such column
    };
    for (const QStringList& line : lines) {
        SCOPED_TRACE(line.join(u' ').toStdString());
        const PanelRun run = runPanel(line);
        EXPECT_EQ(run.status, 2);
        const QStringList err = run.err.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_GE(err.size(), 2);
        EXPECT_TRUE(err[err.size() - 2].startsWith(QLatin1String("tessaro-panel: "))) << err[err.size() - 2].toStdString();
        EXPECT_TRUE(err.last().startsWith(QLatin1String("usage: tessaro-panel "))) << err.last().toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST(PanelProgram, MissingInstallationOrDisplayExitsOne) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("no-such-installation"));
    PanelRun run = runPanel({QStringLiteral("--root"), missing, QStringLiteral("--screenshot"), dir.filePath("a.png")});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err.toStdString(), HasSubstr("installation folder '" + missing.toStdString() + "' not found"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("a.png")));

    QProcessEnvironment headless = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) headless.remove(QString::fromUtf8(name));
    run = runPanel({}, headless);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err.toStdString(), HasSubstr("no display"));

    run = runPanel({QStringLiteral("--screenshot"), dir.filePath("no-folder/a.png")});
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err.toStdString(), HasSubstr("can not write the screenshot"));
}

// --first-frame starts the panel without a display and ends it once its first frame is
// painted, with nothing to report.
TEST(PanelProgram, FirstFrameEndsThePanelAtItsFirstPaint) {
    QProcessEnvironment headless = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) headless.remove(QString::fromUtf8(name));
    const PanelRun run = runPanel({QStringLiteral("--first-frame")}, headless);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(panelLines(run.err).isEmpty()) << run.err.toStdString();
}

// The plant link's client library and OpenSSL load only for a link to a broker: the dynamic
// loader's own record of the files it loaded (LD_DEBUG=files) says which.
TEST(PanelProgram, ThePlantLinksClientLibrariesLoadOnlyForALink) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    const PanelRun embedded = runPanel({QStringLiteral("--first-frame")}, environment);
    EXPECT_EQ(embedded.status, 0) << embedded.err.toStdString();
    for (const char* file : {"file=libmosquitto.so.1", "file=libssl.so.3", "file=libcrypto.so.3"})
        EXPECT_THAT(embedded.err.toStdString(), Not(HasSubstr(file)));
    // A link to a loopback port where no broker listens: the library loads, the connection fails.
    const PanelRun linked = runPanel({"--first-frame", "--link", "mqtt://127.0.0.1:1/line"}, environment);
    EXPECT_THAT(linked.err.toStdString(), HasSubstr("file=libmosquitto.so.1"));
    EXPECT_THAT(linked.err.toStdString(), HasSubstr("The plant link cannot connect to mqtt://127.0.0.1:1/line"));
}

TEST(PanelProgram, ScreenshotHasThePanelsSize) {
    QTemporaryDir dir;
    struct Case {
        QStringList options;
        QSize size;
    } cases[] = {
        {{"--width", "800"}, {800, 600}},
        {{"--width", "1024"}, {1024, 768}},
        {{"--width", "1280"}, {1280, 1024}},
        {{}, {1024, 768}},  // the sample seed's panel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        const QString file = dir.filePath(QStringLiteral("page-%1.png").arg(c.size.width()));
        QFile::remove(file);
        const PanelRun run = runPanel(QStringList(c.options) << QStringLiteral("--screenshot") << file);
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        const QImage image(file, "PNG");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), c.size);
        // The page fills the picture: the header band at the top, and the exit key's red
        // arrow in the footer's last key.
        EXPECT_NE(image.pixelColor(c.size.width() / 2, 5), QColor(0xC0, 0xC0, 0xC0));
        bool red = false;
        for (int y = c.size.height() * 9 / 10; y < c.size.height() && !red; ++y) {
            for (int x = c.size.width() * 10 / 11; x < c.size.width() && !red; ++x) {
                const QColor p = image.pixelColor(x, y);
                red = p.red() > 150 && p.green() < 60 && p.blue() < 60;
            }
        }
        EXPECT_TRUE(red);
    }
}

// Every machine, the lowest and the highest level, every language, both directions: the sample
// installation has all the page asks for, so nothing is reported and no message box comes up.
TEST(PanelProgram, SampleInstallationRunsCleanly) {
    QTemporaryDir dir;
    const QStringList lines[] = {
        {"--machine", "1", "--level", "5"}, {"--machine", "2", "--level", "0"}, {"--machine", "3", "--level", "3"},
        {"--language", "de"}, {"--language", "en", "--width", "800"}, {"--language", "ar", "--rtl", "--width", "1280"},
    };
    for (const QStringList& line : lines) {
        SCOPED_TRACE(line.join(u' ').toStdString());
        const PanelRun run = runPanel(QStringList(line) << QStringLiteral("--screenshot") << dir.filePath("clean.png"));
        EXPECT_EQ(run.status, 0);
        EXPECT_THAT(panelLines(run.err), ::testing::IsEmpty()) << run.err.toStdString();
    }
}

// Every demonstration, at every width and in every language of the sample: it reaches its view
// by clicks (the program fails otherwise), cleanly, and the picture differs from the page.
TEST(PanelProgram, DemonstrationsReachTheirViewsEverywhere) {
    QTemporaryDir dir;
    const QStringList languages[] = {{"--language", "de"}, {"--language", "en"}, {"--language", "ar", "--rtl"}};
    for (const char* width : {"800", "1024", "1280"}) {
        for (const QStringList& language : languages) {
            const QString plain = dir.filePath(QStringLiteral("page.png"));
            const QStringList common = QStringList(language) << QStringLiteral("--width") << QString::fromLatin1(width);
            ASSERT_EQ(runPanel(QStringList(common) << QStringLiteral("--screenshot") << plain).status, 0);
            const QImage page(plain, "PNG");
            for (const char* demo : {"brands", "pending", "timer", "editing", "keyboard"}) {
                SCOPED_TRACE((common.join(u' ') + QStringLiteral(" --demo ") + QLatin1String(demo)).toStdString());
                const QString file = dir.filePath(QStringLiteral("%1.png").arg(QLatin1String(demo)));
                const PanelRun run = runPanel(QStringList(common) << QStringLiteral("--demo") << QString::fromLatin1(demo)
                                                                  << QStringLiteral("--screenshot") << file);
                EXPECT_EQ(run.status, 0) << run.err.toStdString();
                EXPECT_THAT(panelLines(run.err), ::testing::IsEmpty()) << run.err.toStdString();
                const QImage shot(file, "PNG");
                EXPECT_EQ(shot.size(), page.size());
                EXPECT_NE(shot, page);
            }
        }
    }
}

// A write that failed, through the page's own paths: the timer sent with key 10 while the
// embedded server refuses machine 2's timer. The program reaches the view only when the box
// came and the field turned grey (it fails otherwise); the box is the panel's message, drawn
// on the picture; the installation given is left as it was (the demonstration writes on a
// copy), and the machines are real over a plant link, so it refuses to run there.
TEST(PanelProgram, FailedWriteDemonstrationEndsWithTheFailureShown) {
    QTemporaryDir dir;
    const QString sample = QFileInfo(QStringLiteral(TESSARO_PANEL_PROGRAM)).absolutePath() + QStringLiteral("/../sample");
    QFile ini(sample + QStringLiteral("/Parameter/Program.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray stored = ini.readAll();
    ini.close();
    const bool hadLog = QFileInfo::exists(sample + QStringLiteral("/Parameter/ChangeLog.db"));

    const QString plain = dir.filePath(QStringLiteral("page.png"));
    ASSERT_EQ(runPanel({"--language", "en", "--width", "800", "--screenshot", plain}).status, 0);
    const QString file = dir.filePath(QStringLiteral("failed.png"));
    const PanelRun run = runPanel({"--language", "en", "--width", "800", "--demo", "failed", "--screenshot", file});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(panelLines(run.err),
              QStringList({"tessaro-panel: message: 'Global.xls' can not be read or written (process-data server). "
                           "Downtime timer (s) '45' was not sent to machine M2 (2): Variable "
                           "'Ch1.M2_T_zyk_fehler<.mM2_md_timer>' cannot be written"}))
        << run.err.toStdString();
    const QImage shot(file, "PNG");
    const QImage page(plain, "PNG");
    ASSERT_EQ(shot.size(), page.size());
    // The box's title bar, which the page has nowhere.
    const auto titled = [](const QImage& image) {
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2)
                if (image.pixel(x, y) == qRgb(0, 0, 0x80)) return true;
        }
        return false;
    };
    EXPECT_TRUE(titled(shot));
    EXPECT_FALSE(titled(page));

    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), stored);
    EXPECT_EQ(QFileInfo::exists(sample + QStringLiteral("/Parameter/ChangeLog.db")), hadLog);

    const PanelRun overLink =
        runPanel({"--demo", "failed", "--link", "mqtt://127.0.0.1:1/line", "--screenshot", dir.filePath("never.png")});
    EXPECT_EQ(overLink.status, 2);
    EXPECT_THAT(overLink.err.toStdString(), HasSubstr("--demo failed: it writes to the machines"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("never.png")));
}

// scripts/run-panel.sh without a display, on the built program: the user's options decide
// what is written.
TEST(PanelProgram, RunPanelScriptHonoursTheOptions) {
    QTemporaryDir dir;
    const auto script = [&](const QStringList& options) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("PANEL_PROGRAM"), QStringLiteral(TESSARO_PANEL_PROGRAM));
        environment.insert(QStringLiteral("SCREENSHOT_DIR"), dir.filePath(QStringLiteral("shots")));
        QDir(dir.filePath(QStringLiteral("shots"))).removeRecursively();
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("bash"), QStringList{QStringLiteral(TESSARO_RUN_PANEL_SCRIPT)} << options);
        EXPECT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QDir(dir.filePath(QStringLiteral("shots"))).entryList(QDir::Files, QDir::Name);
    };
    EXPECT_EQ(script({}), QStringList({"panel-1024.png", "panel-1280.png", "panel-800.png"}));
    EXPECT_EQ(script({"--width", "800"}), QStringList({"panel-800.png"}));
    EXPECT_EQ(script({"--level=5", "--width=1280", "--demo", "editing"}), QStringList({"panel-1280-editing.png"}));
    EXPECT_EQ(QImage(dir.filePath("shots/panel-1280-editing.png"), "PNG").size(), QSize(1280, 1024));
    EXPECT_EQ(script({"--width", "800", "--language", "ar", "--rtl", "--demo=timer"}), QStringList({"panel-800-ar-timer.png"}));
    EXPECT_EQ(script({"--width", "800", "--language", "de"}), QStringList({"panel-800.png"}));

    const QString asked = dir.filePath(QStringLiteral("here/mine.png"));
    QDir().mkpath(QFileInfo(asked).absolutePath());
    EXPECT_EQ(script({"--screenshot", asked, "--width", "800"}), QStringList());
    EXPECT_EQ(QImage(asked, "PNG").size(), QSize(800, 600));
}

// Relative names mean what they say in the folder the script is started from, not in the
// repository it lives in: the screenshot, the screenshot folder and the program itself.
TEST(PanelProgram, RunPanelScriptTakesRelativeNamesFromWhereItIsStarted) {
    QTemporaryDir dir;
    const QString program = QStringLiteral(TESSARO_PANEL_PROGRAM);
    ASSERT_TRUE(QFile::link(program, dir.filePath(QStringLiteral("panel"))));
    const QString repository = QFileInfo(QStringLiteral(TESSARO_RUN_PANEL_SCRIPT)).absolutePath() + QStringLiteral("/..");
    const auto script = [&](const QStringList& options) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("PANEL_PROGRAM"), QStringLiteral("./panel"));
        environment.insert(QStringLiteral("SCREENSHOT_DIR"), QStringLiteral("shots"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral("bash"), QStringList{QStringLiteral(TESSARO_RUN_PANEL_SCRIPT)} << options);
        EXPECT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    };
    script({"--width", "800"});
    EXPECT_EQ(QImage(dir.filePath(QStringLiteral("shots/panel-800.png")), "PNG").size(), QSize(800, 600));
    script({"--screenshot", "mine.png", "--width", "1024"});
    EXPECT_EQ(QImage(dir.filePath(QStringLiteral("mine.png")), "PNG").size(), QSize(1024, 768));
    // Nothing went into the repository instead (and nothing is left there if it did).
    for (const char* stray : {"mine.png", "shots"}) {
        const QString there = repository + u'/' + QLatin1String(stray);
        EXPECT_FALSE(QFileInfo::exists(there)) << there.toStdString();
        QFile::remove(there);
        if (QFileInfo(there).isDir()) QDir(there).removeRecursively();
    }
}

}  // namespace
