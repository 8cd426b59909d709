// The installed file service on a real installation tree in a temporary folder.
#include "values/failure.h"
#include "outside/files/file_service.h"
#include "outside/files/folder_listings.h"
#include "outside/files/installed_file_service.h"
#include "tests/common/qt_printers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class InstalledFileService : public ::testing::Test {
protected:
    InstalledFileService() {
        for (const char* name : {"Parameter/Program.ini", "Standard/OK_1024.gif", "Standard/ok_1024.gif",
                                 "Tessaro/Tessaro.ini", "Tessaro/Bilder/Taste_800.gif"}) {
            make(QLatin1String(name));
        }
        setInstallationRoot(root.path());
        service = makeInstalledFileService();
    }
    ~InstalledFileService() override { resetInstalledFileServiceSettings(); }

    void make(const QString& relative) {
        const QString full = root.filePath(relative);
        QDir().mkpath(QFileInfo(full).path());
        QFile f(full);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString full(const QString& relative) const { return QDir(root.path()).absolutePath() + QLatin1Char('/') + relative; }
    // The failure number of a name the service refuses; 0 when it resolves.
    int refusal(const QString& name) {
        try {
            service->ResolveFileName(name);
        } catch (const Failure& f) {
            EXPECT_EQ(f.source(), QLatin1String("FileService"));
            EXPECT_TRUE(f.description().contains(name)) << f.description().toStdString();
            return f.number();
        }
        return 0;
    }

    QTemporaryDir root;
    std::unique_ptr<FileService> service;
};

TEST_F(InstalledFileService, ResolvesNamesAsAWindowsPanelWritesThem) {
    struct Case { const char* name; const char* resolved; };
    const Case cases[] = {
        {"Parameter\\Program.ini", "Parameter/Program.ini"},
        {"Parameter/Program.ini", "Parameter/Program.ini"},
        {"PARAMETER\\program.INI", "Parameter/Program.ini"},           // letter case of each component
        {"tessaro\\bilder\\TASTE_800.GIF", "Tessaro/Bilder/Taste_800.gif"},
        {"Tessaro/Bilder\\Taste_800.gif", "Tessaro/Bilder/Taste_800.gif"},  // mixed separators
        {"Tessaro\\\\Bilder//Taste_800.gif", "Tessaro/Bilder/Taste_800.gif"},  // doubled ones
        {"\\Parameter\\Program.ini", "Parameter/Program.ini"},         // stays inside the root
        {".\\Standard\\..\\Parameter\\.\\Program.ini", "Parameter/Program.ini"},
        {"Standard\\OK_1024.gif", "Standard/OK_1024.gif"},             // the exact spelling first,
        {"Standard\\ok_1024.gif", "Standard/ok_1024.gif"},             // for each of two spellings
        {"Standard\\Ok_1024.gif", "Standard/OK_1024.gif"},             // neither: the first by name
        {"Parameter\\Missing.ini", "Parameter/Missing.ini"},           // nothing matches: as given
        {"parameter\\Missing.ini", "Parameter/Missing.ini"},
        {"Nowhere\\Sub\\File.ini", "Nowhere/Sub/File.ini"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(service->ResolveFileName(QString::fromUtf8(c.name)), full(QLatin1String(c.resolved))) << c.name;
    }
}

TEST_F(InstalledFileService, ANameThatLeavesTheInstallationFolderIsRefused) {
    for (const char* name : {"..\\secret.ini", "../secret.ini", "Parameter\\..\\..\\secret.ini",
                             "Standard/..\\../Standard/OK_1024.gif", "..", "Parameter\\..\\.."}) {
        EXPECT_EQ(refusal(QLatin1String(name)), 75) << name;
    }
    EXPECT_EQ(refusal(QStringLiteral("Parameter\\..\\Standard\\OK_1024.gif")), 0);
}

TEST_F(InstalledFileService, AnInstallationFolderThatDoesNotExistGivesNamesBelowIt) {
    const QString missing = root.filePath(QStringLiteral("not-installed"));
    setInstallationRoot(missing);
    EXPECT_EQ(service->ResolveFileName(QStringLiteral("parameter\\Program.ini")),
              missing + QStringLiteral("/parameter/Program.ini"));
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(InstalledFileService, TheRootIsTheHostsSettingOrTheProgramsFolder) {
    setInstallationRoot(root.path() + QStringLiteral("/Parameter/../Tessaro/"));
    EXPECT_EQ(service->ResolveFileName(QStringLiteral("tessaro.ini")), full(QStringLiteral("Tessaro/Tessaro.ini")));
    resetInstalledFileServiceSettings();
    EXPECT_EQ(installationRoot(), QCoreApplication::applicationDirPath());
}

// Names in another letter case are matched through kept folder listings, each checked by one
// stat of its folder. Folders that have not changed for a while keep their listings; every
// change made to them since must show in the next resolution.
TEST_F(InstalledFileService, KeptFolderListingsNeverMissAChange) {
    for (const char* name : {"Gone/Taste.gif", "Earlier/Taste.gif", "Exact/Taste.gif", "Renamed/Taste.gif"}) {
        make(QLatin1String(name));
    }
    struct Case {
        const char* name;
        const char* before;  // resolved on the settled tree
        const char* after;   // resolved after the change below
    };
    const Case cases[] = {
        {"GONE\\taste.GIF", "Gone/Taste.gif", "Gone/taste.GIF"},          // the matched file removed
        {"earlier\\TASTE.gif", "Earlier/Taste.gif", "Earlier/TASTE.GIF"}, // one earlier in name order added
        {"exact\\taste.gif", "Exact/Taste.gif", "Exact/taste.gif"},       // the exact spelling added
        {"renamed\\taste.gif", "Renamed/Taste.gif", "RENAMED/Taste.gif"}, // its folder renamed
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(3300));  // older than the margin
    for (const Case& c : cases) EXPECT_EQ(service->ResolveFileName(QLatin1String(c.name)), full(QLatin1String(c.before)));
    const auto reads = folderListingReads();
    for (const Case& c : cases) EXPECT_EQ(service->ResolveFileName(QLatin1String(c.name)), full(QLatin1String(c.before)));
    EXPECT_EQ(folderListingReads(), reads) << "the settled folders' listings were not kept";

    ASSERT_TRUE(QFile::remove(root.filePath(QStringLiteral("Gone/Taste.gif"))));
    make(QStringLiteral("Earlier/TASTE.GIF"));
    make(QStringLiteral("Exact/taste.gif"));
    ASSERT_TRUE(QDir(root.path()).rename(QStringLiteral("Renamed"), QStringLiteral("RENAMED")));
    for (const Case& c : cases) EXPECT_EQ(service->ResolveFileName(QLatin1String(c.name)), full(QLatin1String(c.after))) << c.name;
    // Names in their exact spelling still take one stat, and see the same tree.
    EXPECT_EQ(service->ResolveFileName(QStringLiteral("Exact\\Taste.gif")), full(QStringLiteral("Exact/Taste.gif")));
    EXPECT_EQ(service->ResolveFileName(QStringLiteral("Gone\\Taste.gif")), full(QStringLiteral("Gone/Taste.gif")));
}

TEST_F(InstalledFileService, InputIsAllowedUnlessTheHostSaysOtherwise) {
    EXPECT_TRUE(service->InputAllowed());
    setInputAllowed(false);
    EXPECT_FALSE(service->InputAllowed());
    resetInstalledFileServiceSettings();
    EXPECT_TRUE(service->InputAllowed());
}

}  // namespace
