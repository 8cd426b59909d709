// The atomic replace behind WritePrivateProfileString, under the faults a panel meets: a full
// disk, a write as another user, temporary files that killed writes left, reads that come in
// short pieces, files it may not read or write.
#include "outside/profile/file_bytes.h"
#include "outside/profile/file_replace.h"
#include "outside/profile/profile_file.h"
#include "tests/support/child_process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>

using namespace child_process;

namespace {

class FileReplace : public ::testing::Test {
protected:
    FileReplace() { openToEveryone(dir.path()); }
    QString path(const QString& name = QStringLiteral("Program.ini")) const { return dir.filePath(name); }
    void write(const QByteArray& bytes, const QString& name = QStringLiteral("Program.ini")) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QByteArray content(const QString& name = QStringLiteral("Program.ini")) const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The folder's files, sorted, joined by ",".
    std::string entries() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::System, QDir::Name).join(',').toStdString();
    }
    static struct stat statOf(const QString& name) {
        struct stat info {};
        ::stat(QFile::encodeName(name).constData(), &info);
        return info;
    }
    QTemporaryDir dir;
};

// The host's "Parameter\Program.ini" as a panel has it (125 bytes), and one of 4000 lines.
QByteArray smallIni() {
    return "; Program settings\r\n[Project]\r\nManualDowntimeTimerActiv=true\r\nManualDowntimeTimer=30\r\n"
           "ManualDowntimeReasons=false\r\n";
}
QByteArray largeIni() {
    QByteArray text = smallIni();
    for (int i = 0; i < 4000; ++i) text += "Filler" + QByteArray::number(i) + "=some text to make the file long\r\n";
    return text;
}

struct FullDiskCase {
    const char* name;
    QByteArray (*content)();
    long long limit;  // just above the first bytes of the temporary file
};
void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }

class FullDisk : public FileReplace, public ::testing::WithParamInterface<FullDiskCase> {};

// A write that the disk cannot take whole fails and leaves the old file, whether the disk
// fills up at the first write of the file's bytes or in the middle of them.
TEST_P(FullDisk, WriteThatDoesNotFitFailsAndLeavesTheOldFile) {
    const QByteArray old = GetParam().content();
    write(old);
    const std::string result = inChild({.fileSizeLimit = GetParam().limit}, [&] {
        return std::to_string(WritePrivateProfileString("Project", "ManualDowntimeTimer", "45", path()));
    });
    EXPECT_EQ(result, "0");
    EXPECT_EQ(content(), old);
    EXPECT_EQ(entries(), "Program.ini");  // the temporary file is gone

    // With room on the disk the same write is made.
    EXPECT_EQ(inChild({.fileSizeLimit = old.size() + 100}, [&] {
                  return std::to_string(WritePrivateProfileString("Project", "ManualDowntimeTimer", "45", path()));
              }),
              "1");
    EXPECT_EQ(content(), QByteArray(old).replace("ManualDowntimeTimer=30", "ManualDowntimeTimer=45"));
}

INSTANTIATE_TEST_SUITE_P(Files, FullDisk,
                         ::testing::Values(FullDiskCase{"Small", smallIni, 16},
                                           FullDiskCase{"Large", largeIni, 70'000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileReplace, ReplacedFileKeepsItsModeOwnerAndGroup) {
    write(smallIni());
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::WriteGroup));
    giveToUnprivileged(path());  // as a panel's user owns it; the write below is root's
    const struct stat before = statOf(path());
    ASSERT_NE(WritePrivateProfileString("Project", "ManualDowntimeTimer", "45", path()), 0);
    const struct stat after = statOf(path());
    EXPECT_NE(after.st_ino, before.st_ino);  // replaced, not written in place
    EXPECT_EQ(after.st_mode & 07777, 0660u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    if (runsAsRoot()) {
        EXPECT_EQ(after.st_uid, unprivilegedUser);
    }

    // A new file gets the mode of a plain create.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    ASSERT_NE(WritePrivateProfileString("A", "k", "v", path("new.ini")), 0);
    EXPECT_EQ(statOf(path("new.ini")).st_mode & 07777, 0666u & ~mask);
}

TEST_F(FileReplace, TemporaryFilesOfKilledWritesAreRemovedByTheNextWrite) {
    write(smallIni());
    for (const char* left : {"Program.ini.aB3xYz", "Program.ini.Q9wErt", "Program.ini.00Zz00"}) write("[Proj", left);
    // Not of the shape, or of another file: kept.
    const QStringList kept{"Program.ini.backup", "Program.ini.old123", "Program.ini.OLD123", "Program.ini.aB3xY",
                           "Program.ini.aB3xYzz", "Other.ini.aB3xYz"};
    for (const QString& name : kept) write("mine", name);
    // One that a running write holds: its lock says so.
    write("[Pro", "Program.ini.Hld7Ab");
    QFile held(path("Program.ini.Hld7Ab"));
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(held.handle(), LOCK_EX), 0);

    ASSERT_NE(WritePrivateProfileString("Project", "ManualDowntimeTimer", "45", path()), 0);
    QStringList expected = kept + QStringList{"Program.ini", "Program.ini.Hld7Ab"};
    expected.sort();
    EXPECT_EQ(entries(), expected.join(',').toStdString());
    for (const QString& name : kept) EXPECT_EQ(content(name), "mine");
    held.close();
    ASSERT_NE(WritePrivateProfileString("Project", "ManualDowntimeTimer", "46", path()), 0);
    expected.removeOne("Program.ini.Hld7Ab");
    EXPECT_EQ(entries(), expected.join(',').toStdString());

    EXPECT_TRUE(isReplaceTemporary("Program.ini", "Program.ini.aB3xYz"));
    for (const QString& name : kept) EXPECT_FALSE(isReplaceTemporary("Program.ini", name)) << name.toStdString();
}

TEST_F(FileReplace, WriteThroughALinkReplacesTheFileItNames) {
    write(smallIni(), "real.ini");
    ASSERT_TRUE(QFile::link(path("real.ini"), path("Program.ini")));
    ASSERT_NE(WritePrivateProfileString("Project", "ManualDowntimeTimer", "45", path()), 0);
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    EXPECT_TRUE(content("real.ini").contains("ManualDowntimeTimer=45"));
}

// A file that comes in short pieces (as the kernel's own files do, a page or a record at a
// time) is read to its end, not to its first short piece.
TEST_F(FileReplace, ShortReadsAreReadOnToTheEnd) {
    QByteArray bytes;
    ASSERT_EQ(readFileBytes(QStringLiteral("/proc/self/smaps"), bytes, true), FileRead::Ok);
    EXPECT_GT(bytes.size(), 16384);  // a Qt program maps far more than that
    const qsizetype lastLine = bytes.lastIndexOf('\n', bytes.size() - 2) + 1;
    EXPECT_TRUE(bytes.mid(lastLine).startsWith("VmFlags:")) << bytes.mid(lastLine).toStdString();
    // A read that fails half-way fails, and a write of such a file writes nothing.
    EXPECT_EQ(readFileBytes(QStringLiteral("/proc/self/mem"), bytes, true), FileRead::Failed);
}

// Permissions that root does not feel: the write runs as an unprivileged user.
TEST_F(FileReplace, ReadOnlyAndUnreadableFilesAreNeitherWrittenNorReplaced) {
    for (const auto permissions : {QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther,
                                   QFileDevice::Permissions()}) {
        write(smallIni());
        giveToUnprivileged(path());
        ASSERT_TRUE(QFile::setPermissions(path(), permissions));
        const std::string seen = inChild({.unprivileged = true}, [&] {
            QString buffer;
            const uint32_t n = GetPrivateProfileString("Project", "ManualDowntimeTimer", "none", buffer, 255, path());
            const int32_t w = WritePrivateProfileString("Project", "ManualDowntimeTimer", "45", path());
            return buffer.toStdString() + " " + std::to_string(n) + " " + std::to_string(w);
        });
        EXPECT_EQ(seen, permissions ? "30 2 0" : "none 4 0") << "permissions " << permissions.toInt();
        QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(content(), smallIni());
        EXPECT_EQ(entries(), "Program.ini");
    }
}

}  // namespace
