// HoleDateiNamen, HoleBild and HoleOCXNamen on a real installation tree, with the message box
// and the error display recorded.
#include "common/file_names.h"
#include "widgets/common/pictures.h"
#include "widgets/common/module_state.h"
#include "outside/files/installed_file_service.h"
#include "tests/widgets/host/picture_files.h"
#include "tests/support/recorders.h"
#include "tests/common/qt_printers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// GoogleTest makes a new fixture for each test, so every test starts with its own temporary
// installation tree and its own recorders. The tree holds one readable and several unreadable
// pictures of each kind of damage the tests ask for, and the installation root points at it.
class FileNames : public ::testing::Test {
protected:
    FileNames() {
        resetCommonState();
        QDir(root.path()).mkpath(QStringLiteral("Parameter"));
        QDir(root.path()).mkpath(QStringLiteral("Standard"));
        write(QStringLiteral("Parameter/Program.ini"), "[Project]\r\n");
        write(QStringLiteral("Standard/OK_1024.gif"), picture_files::gif());
        write(QStringLiteral("Standard/OK.wmf"), picture_files::metafile());
        write(QStringLiteral("Standard/Broken_1024.gif"), picture_files::corruptGif());
        write(QStringLiteral("Standard/Cut.wmf"), picture_files::truncatedMetafile());
        write(QStringLiteral("Standard/Empty.gif"), QByteArray());
        // A folder with a picture's name: the path exists, so a plain existence check would accept
        // it, but there is no file to load.
        QDir(root.path()).mkpath(QStringLiteral("Standard/Folder.gif"));
        setInstallationRoot(root.path());
    }
    // The body runs before the members are destroyed, so the tree and the recorders still exist
    // while the shared state is reset.
    ~FileNames() override {
        resetInstalledFileServiceSettings();
        resetCommonState();
    }
    void write(const QString& relative, const QByteArray& bytes) { picture_files::write(root.filePath(relative), bytes); }
    QString full(const QString& relative) const { return QDir(root.path()).absolutePath() + QLatin1Char('/') + relative; }

    // Declared before the recorders, so the folder is created first and removed last.
    QTemporaryDir root;
    Recorders rec;
};

// The first case asks with a backslash and the wrong letter case and expects the spelling on disk.
// A name that matches no file still appears resolved in the message, with forward slashes below
// the root.
TEST_F(FileNames, HoleDateiNamenGivesTheResolvedNameOfAnExistingFileOnly) {
    struct Case { const char* name; const char* resolved; bool exists; };
    const Case cases[] = {
        {"parameter\\PROGRAM.ini", "Parameter/Program.ini", true},
        {"Parameter", "Parameter", false},                          // a folder is no file
        {"Parameter\\Missing.ini", "Parameter/Missing.ini", false},
        {"", "", false},                                            // the root itself
    };
    for (const Case& c : cases) {
        // The boxes add up over the loop. Cleared here, the list must equal exactly one message
        // per failing case, so a second message fails the test as well.
        rec.boxes->clear();
        // The root needs its own branch, because full() of an empty name would end in a slash that
        // the message does not have.
        const QString resolved = QLatin1String(c.resolved).isEmpty() ? QDir(root.path()).absolutePath() : full(QLatin1String(c.resolved));
        const QString result = HoleDateiNamen(QLatin1String(c.name));
        if (c.exists) {
            EXPECT_EQ(result, resolved) << c.name;
            EXPECT_TRUE(rec.boxes->isEmpty()) << c.name;
        } else {
            EXPECT_EQ(result, QString()) << c.name;
            EXPECT_EQ(*rec.boxes, QStringList{QStringLiteral("File '") + resolved + QStringLiteral("' can not be loaded !")}) << c.name;
        }
    }
    // The log is not cleared between the cases, so this covers all four: a file that is not found
    // is a message, not a reported error.
    EXPECT_TRUE(rec.log->reports.empty());
}

// A name that climbs out of the root makes the file service fail. That goes to the error log with
// the procedure's name, and no message box appears.
TEST_F(FileNames, HoleDateiNamenReportsAFailingFileServiceAndGivesTheEmptyString) {
    EXPECT_EQ(HoleDateiNamen(QStringLiteral("..\\..\\etc\\passwd")), QString());
    // Stops the test when the count is wrong, since the lines below index the first report.
    ASSERT_EQ(rec.log->reports.size(), 1u);
    EXPECT_EQ(rec.log->reports[0].procedure, "HoleDateiNamen");
    EXPECT_EQ(rec.log->reports[0].number, 75);
    EXPECT_EQ(rec.log->reports[0].source, "FileService");
    EXPECT_TRUE(rec.boxes->isEmpty());
}

// A missing root is treated like a missing file: one message with the joined name, and no report.
TEST_F(FileNames, HoleDateiNamenBelowAnInstallationFolderThatDoesNotExist) {
    const QString missing = root.filePath(QStringLiteral("not-installed"));
    setInstallationRoot(missing);
    EXPECT_EQ(HoleDateiNamen(QStringLiteral("Parameter\\Program.ini")), QString());
    EXPECT_EQ(*rec.boxes, QStringList{QStringLiteral("File '") + missing + QStringLiteral("/Parameter/Program.ini' can not be loaded !")});
    EXPECT_TRUE(rec.log->reports.empty());
}

TEST_F(FileNames, HoleBildLoadsGifAndMetafileWithoutAMessage) {
    // Both names differ from the disk in letter case, so loading them also depends on the name
    // being resolved.
    EXPECT_EQ(HoleBild(QStringLiteral("standard\\ok_1024.GIF")).size(), QSize(1, 1));
    EXPECT_FALSE(HoleBild(QStringLiteral("Standard\\ok.wmf")).isNull());
    EXPECT_TRUE(rec.boxes->isEmpty());
}

TEST_F(FileNames, HoleBildFailingShowsOneMessageWithTheResolvedNameAndMakesNoReport) {
    struct Case { const char* name; const char* resolved; };
    const Case cases[] = {
        {"Standard\\Missing_1024.gif", "Standard/Missing_1024.gif"},
        {"standard\\broken_1024.gif", "Standard/Broken_1024.gif"},
        {"Standard\\Empty.gif", "Standard/Empty.gif"},
        {"Standard\\cut.WMF", "Standard/Cut.wmf"},
        {"Standard\\Folder.gif", "Standard/Folder.gif"},
    };
    for (const Case& c : cases) {
        rec.boxes->clear();
        EXPECT_TRUE(HoleBild(QLatin1String(c.name)).isNull()) << c.name;
        EXPECT_EQ(*rec.boxes, QStringList{QStringLiteral("Picture '") + full(QLatin1String(c.resolved)) +
                                          QStringLiteral("' can not be loaded !")}) << c.name;
    }
    // A name the file service refuses has no resolved form: the message shows it as given.
    rec.boxes->clear();
    // Unlike HoleDateiNamen, HoleBild answers a refused name with the message box alone; the log
    // and the display count below stay empty.
    EXPECT_TRUE(HoleBild(QStringLiteral("..\\OK_1024.gif")).isNull());
    EXPECT_EQ(*rec.boxes, QStringList{QStringLiteral("Picture '..\\OK_1024.gif' can not be loaded !")});
    EXPECT_TRUE(rec.log->reports.empty());
    EXPECT_EQ(rec.log->displaysCreated, 0);
}

// The expected name has its extension but no folder.
TEST_F(FileNames, HoleOCXNamenIsTheBaseNameOfTheFileThatHoldsTheCode) {
    // The code of this test program is linked into it, so the program is that file here.
    EXPECT_EQ(HoleOCXNamen(), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_TRUE(rec.log->reports.empty());
}

}  // namespace
