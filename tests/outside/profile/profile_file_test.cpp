// The profile-file functions against real files in a temporary folder.
#include "outside/profile/code_page.h"
#include "outside/profile/file_bytes.h"
#include "outside/profile/profile_file.h"
#include "tests/support/child_process.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <iterator>
#include <random>
#include <string_view>
#include <vector>
#include <cstdio>
#include <thread>

#include <sys/stat.h>

namespace {

class ProfileFile : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("p.ini")) const { return dir.filePath(name); }
    void write(const QByteArray& bytes) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray content() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QString get(const QString& section, const QString& key, uint32_t size = 255,
                const QString& def = QStringLiteral("DEF"), uint32_t* count = nullptr) {
        QString buffer;
        const uint32_t n = GetPrivateProfileString(section, key, def, buffer, size, path());
        if (count) *count = n;
        EXPECT_EQ(n, static_cast<uint32_t>(buffer.size()));
        return buffer;
    }
    QTemporaryDir dir;
};

struct ReadCase {
    const char* file;
    const char* section;
    const char* key;
    const char* expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.file)); }

class ProfileRead : public ProfileFile, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ProfileRead, FindsTheValueAsWindowsDoes) {
    write(GetParam().file);
    EXPECT_EQ(get(QString::fromUtf8(GetParam().section), QString::fromUtf8(GetParam().key)),
              QString::fromUtf8(GetParam().expected))
        << GetParam().file;
}

const ReadCase readCases[] = {
        ReadCase{"[Project]\r\nSpeed=12\r\n", "project", "SPEED", "12"},        // case of names
        ReadCase{"  [ Project ] ; c\r\n  Speed  =  12  \r\n", "Project", "Speed", "12"},  // blanks
        ReadCase{"[Project]\r\nk=\t a b \t\r\n", "Project", "k", "a b"},       // value trimmed
        ReadCase{"[P]\r\nk=\" a \"\r\n", "P", "k", " a "},                       // quotes removed
        ReadCase{"[P]\r\nk=' a '\r\n", "P", "k", " a "},
        ReadCase{"[P]\r\nk=\"abc\r\n", "P", "k", "\"abc"},                       // lone quote stays
        ReadCase{"[P]\r\nk=\"abc'\r\n", "P", "k", "\"abc'"},                     // mismatched
        ReadCase{"[P]\r\nk=\"\"\r\n", "P", "k", ""},                             // empty quotes
        ReadCase{"[P]\r\nk=\"\r\n", "P", "k", "\""},                             // one quote char
        ReadCase{"[P]\r\n;x=1\r\n", "P", "x", "DEF"},                            // no comments
        ReadCase{"[P]\r\nk=5 ; note\r\n", "P", "k", "5 ; note"},
        ReadCase{"[P]\r\nk\r\n", "P", "k", "DEF"},                               // no "="
        ReadCase{"k=1\r\n[P]\r\n", "P", "k", "DEF"},                             // before sections
        ReadCase{"[P]\r\nk=1\r\nk=2\r\n[P]\r\nk=3\r\n", "P", "k", "1"},          // first wins
        ReadCase{"[P]\r\n[Q]\r\nk=3\r\n[P]\r\nk=4\r\n", "P", "k", "DEF"},        // first section only
        ReadCase{"[Project\r\nk=1\r\n", "Project", "k", "DEF"},                  // no "]"
        ReadCase{"[P]\rk=cr\r", "P", "k", "cr"},                                 // CR-only
        ReadCase{"[P]\nk=lf", "P", "k", "lf"},                                   // LF, no end
        ReadCase{"\xEF\xBB\xBF[P]\r\nk=bom\r\n", "P", "k", "bom"},               // BOM skipped
        ReadCase{"[P]\r\n\r\n\r\nk=x\r\n", "P", "k", "x"},                       // blank lines
        ReadCase{"[P]\r\nk=\xE4\x80\xA0\r\n", "P", "k", "\xC3\xA4\xE2\x82\xAC\xC2\xA0"},  // 1252, NBSP kept
        ReadCase{"[P]\r\nk=\r\n", "P", "k", ""},                                 // empty value
        ReadCase{"[P]\r\n  k  \t=v\r\n", "  P ", " k ", "v"}};                  // caller's names trimmed

INSTANTIATE_TEST_SUITE_P(Cases, ProfileRead, ::testing::ValuesIn(readCases));

TEST_F(ProfileFile, DefaultIsCutOfTrailingSpacesAndUsedWhenMissing) {
    uint32_t n = 1;
    EXPECT_EQ(get("P", "k", 255, "default  ", &n), "default");
    EXPECT_EQ(n, 7u);  // missing file
    write("[P]\r\nk=\r\n");
    EXPECT_EQ(get("P", "k", 255, QString(255, ' '), &n), "");
    EXPECT_EQ(n, 0u);  // an empty value gives 0, not the default
    EXPECT_EQ(get("P", "other", 255, QString(255, ' '), &n), "");
    EXPECT_EQ(get("Q", "k", 255, "  d", &n), "  d");  // leading blanks of the default stay
}

TEST_F(ProfileFile, LongValueIsCutToTheBuffer) {
    write("[P]\r\nk=" + QByteArray(300, 'x') + "\r\n");
    uint32_t n = 0;
    EXPECT_EQ(get("P", "k", 255, "", &n), QString(254, 'x'));
    EXPECT_EQ(n, 254u);
    EXPECT_EQ(get("P", "k", 1, "", &n), "");
    EXPECT_EQ(get("P", "k", 0, "", &n), "");
}

TEST_F(ProfileFile, EveryCallSeesTheFileOnDisk) {
    write("[P]\r\nk=1\r\n");
    EXPECT_EQ(get("P", "k"), "1");
    write("[P]\r\nk=2\r\n");
    EXPECT_EQ(get("P", "k"), "2");
    QFile::remove(path());
    EXPECT_EQ(get("P", "k"), "DEF");  // a file that disappeared between two calls
}

TEST_F(ProfileFile, GarbageAndHugeLinesAreReadWithoutHarm) {
    QByteArray garbage;
    for (int i = 0; i < 70000; ++i) garbage.append(static_cast<char>((i * 131 + 7) % 256));
    write(garbage + "\r\n[P]\r\nk=" + QByteArray(1 << 20, 'y') + "\r\nz=ok\r\n");
    EXPECT_EQ(get("P", "z"), "ok");
    EXPECT_EQ(get("P", "k").size(), 254);
    // Many lines without "=" or "]": each line is looked at once, not searched to the end.
    QByteArray comments = "[P]\r\n";
    for (int i = 0; i < 200000; ++i) comments += "; [ a comment line\r\n";
    write(comments + "z=last\r\n");
    EXPECT_EQ(get("P", "z"), "last");
    EXPECT_NE(WritePrivateProfileString("P", "y", "1", path()), 0);
    EXPECT_EQ(get("P", "y"), "1");
}

struct WriteCase {
    const char* before;  // nullptr: no file
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(std::string(c.before ? c.before : "<none>")) << " " << c.section << "/" << c.key;
}

class ProfileWrite : public ProfileFile, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(ProfileWrite, ChangesOnlyWhatItMust) {
    if (GetParam().before) write(GetParam().before);
    EXPECT_NE(WritePrivateProfileString(GetParam().section, GetParam().key, GetParam().value, path()), 0);
    EXPECT_EQ(content(), QByteArray(GetParam().after));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWrite,
    ::testing::Values(
        WriteCase{nullptr, "App", "key", "value", "[App]\r\nkey=value\r\n"},
        WriteCase{"", "App", "key", "", "[App]\r\nkey=\r\n"},
        WriteCase{"; head\r\n\r\n[A]\r\n  x = 1  ; c\r\n\r\n[B]\r\ny=2\r\n", "a", "X", "9",
                  "; head\r\n\r\n[A]\r\nx=9\r\n\r\n[B]\r\ny=2\r\n"},                       // in place
        WriteCase{"[A]\r\nx=1\r\n; after\r\n\r\n[B]\r\n", "A", "n", "2",
                  "[A]\r\nx=1\r\nn=2\r\n; after\r\n\r\n[B]\r\n"},                          // after last key
        WriteCase{"[A]\r\n; only\r\n[B]\r\n", "A", "n", "2", "[A]\r\nn=2\r\n; only\r\n[B]\r\n"},
        WriteCase{"[A]\r\nx=1", "B", "n", "2", "[A]\r\nx=1\r\n[B]\r\nn=2\r\n"},           // no line end
        WriteCase{"[A]\r\nx=1", "A", "n", "2", "[A]\r\nx=1\r\nn=2\r\n"},
        WriteCase{"[A]\rx=1\r\r; c\r[B]\ry=2\r", "B", "y", "3", "[A]\rx=1\r\r; c\r[B]\ry=3\r"},  // CR-only
        WriteCase{"[A]\rx=1\r[B]\r", "A", "z", "3", "[A]\rx=1\rz=3\r\n[B]\r"},
        WriteCase{"[A]\nx=1\n", "C", "z", "3", "[A]\nx=1\n[C]\r\nz=3\r\n"},
        WriteCase{"\xEF\xBB\xBF[A]\r\nx=1\r\n", "A", "x", "\xC3\xA4", "\xEF\xBB\xBF[A]\r\nx=\xE4\r\n"},
        WriteCase{"[A]\r\nx=1\r\nx=2\r\n", "A", "x", "3", "[A]\r\nx=3\r\nx=2\r\n"},       // first key
        WriteCase{"[A]\r\nx=1\r\n[A]\r\ny=2\r\n", "A", "y", "3",
                  "[A]\r\nx=1\r\ny=3\r\n[A]\r\ny=2\r\n"},                                  // first section, as read
        WriteCase{"  [ A ] ; c\r\nx=1\r\n", " a ", "y", "2", "  [ A ] ; c\r\nx=1\r\ny=2\r\n"},  // header with blanks
        WriteCase{"[A]\r\nKey=1\r\n", "A", "KEY", "2", "[A]\r\nKey=2\r\n"}));            // spelling kept

TEST_F(ProfileFile, WriteThatCannotBeMadeReturnsZeroAndKeepsTheFile) {
    EXPECT_EQ(WritePrivateProfileString("A", "k", "v", dir.filePath("missing/p.ini")), 0);
    EXPECT_EQ(WritePrivateProfileString("A", "k", "v", dir.path()), 0);  // a folder
    const QString fifo = dir.filePath("pipe.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QString buffer;
    EXPECT_EQ(GetPrivateProfileString("A", "k", "none", buffer, 255, fifo), 4u);  // refused, not waited on
    EXPECT_EQ(WritePrivateProfileString("A", "k", "v", fifo), 0);
    QFile::remove(fifo);
    write("[A]\r\nk=1\r\n");
    EXPECT_EQ(WritePrivateProfileString("A", "k", "a\r\n[B]", path()), 0);  // would add lines
    QFile(path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Root may write any file: the write runs as an unprivileged user.
    child_process::openToEveryone(dir.path());
    child_process::giveToUnprivileged(path());
    EXPECT_EQ(child_process::inChild({.unprivileged = true},
                                     [&] { return std::to_string(WritePrivateProfileString("A", "k", "2", path())); }),
              "0");
    EXPECT_EQ(content(), QByteArray("[A]\r\nk=1\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);  // nothing left beside it
}

TEST_F(ProfileFile, CodePageIsASetting) {
    write("[A]\r\nk=\xC3\xA4\r\n");
    ASSERT_TRUE(setProfileCodePage("UTF-8"));
    EXPECT_EQ(get("A", "k"), QString::fromUtf8("\xC3\xA4"));
    EXPECT_FALSE(setProfileCodePage("EBCDIC"));
    EXPECT_EQ(profileCodePage(), "UTF-8");
    ASSERT_TRUE(setProfileCodePage("Windows-1252"));
    EXPECT_EQ(get("A", "k"), QString::fromUtf8("\xC3\x83\xC2\xA4"));
}

TEST(CodePage, EveryByteSurvivesARoundTrip) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    EXPECT_EQ(encodeProfileText(decodeProfileText(all)), all);
    EXPECT_EQ(encodeProfileText(QString::fromUtf8("\xE2\x82\xAC\xE4\xB8\xAD")), QByteArray("\x80?"));
}

}  // namespace

namespace {

// A settled file is read through an index of its sections and keys, kept with its bytes; it
// must find what the line-by-line reading finds: the cases above, and random files (mixed
// letter case, blanks, duplicates, quotes, other bytes and NULs in names) whose fresh copies,
// too recent to be kept, are read line by line.
TEST_F(ProfileFile, SettledFilesAreReadAsFreshOnes) {
    std::mt19937 random(99);
    // "\xC5\xBFpeed" is "speed" with a long s in UTF-8, equal to "Speed" without regard to case.
    const char* names[] = {"P", "p", "Project", "PROJECT", " P ", "k", "K", "Speed", "", "\xE4", "k\0x", "\xC5\xBFpeed"};
    const char* values[] = {"1", " a b ", "\"q\"", "'x", "", "=", "\xE4\x80"};
    const char* ends[] = {"\r\n", "\r", "\n"};
    const auto pick = [&](auto& list) { return QByteArray(list[random() % std::size(list)], -1); };
    const auto name = [&] {
        const char* n = names[random() % std::size(names)];
        return std::strcmp(n, "k\0x") == 0 ? QByteArray("k\0x", 3) : QByteArray(n);
    };
    std::vector<QByteArray> files;
    for (const ReadCase& c : readCases) files.push_back(c.file);
    // Where a "[" starts a header and where it does not: blanks before it, inside a value or a
    // name, after a byte-order mark or a lone CR, a header without "]", a section met twice.
    for (const char* f : {"  [P]\r\nk=1\r\n", "x=[P]\r\n[P]\r\nk=2", "\xEF\xBB\xBF[P]\nk=3", "\t[ p ]  junk\rk=4\r[Q]\rk=5",
                          "[P\r\nk=6\r\n[P]\r\nk=7", "[P]\r\n[P]\r\nk=8", "[P]\r\n[k=9\r\n]k=10\n\v [p]\nk=11",
                          "[Q]\nk=1\n[P]\nK = 12 \nk=13\n[Q]\n[P]k=14", "[P]\n\xE4=1\nk=15\n[Q]\nk=16",
                          "[\xC5\xBFpeed]\nk=17\n[Speed]\nk=18"})
        files.emplace_back(f);
    for (int f = 0; f < 200; ++f) {
        QByteArray file;
        for (int l = static_cast<int>(random() % 14); l > 0; --l) {
            switch (random() % 4) {
            case 0: file += "[" + name() + (random() % 5 ? "]" : "") + pick(ends); break;
            case 3: file += pick(values) + pick(ends); break;
            default: file += name() + (random() % 3 ? "=" : " = ") + pick(values) + pick(ends);
            }
        }
        files.push_back(file);
    }
    const auto writeAs = [&](const QString& name, const QByteArray& bytes) {
        QFile out(path(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    };
    for (std::size_t i = 0; i < files.size(); ++i) writeAs(QStringLiteral("settled%1.ini").arg(i), files[i]);
    std::this_thread::sleep_for(std::chrono::milliseconds(3300));  // older than the margin
    for (std::size_t i = 0; i < files.size(); ++i) writeAs(QStringLiteral("fresh%1.ini").arg(i), files[i]);

    const auto read = [&](const QString& file, const QString& section, const QString& key) {
        QString buffer;
        GetPrivateProfileString(section, key, QStringLiteral("DEF"), buffer, 255, path(file));
        return buffer;
    };
    struct CodePageBack {
        ~CodePageBack() { setProfileCodePage("Windows-1252"); }
    } back;
    for (const char* page : {"Windows-1252", "UTF-8"})
    for (std::size_t i = 0; i < files.size(); ++i) {
        ASSERT_TRUE(setProfileCodePage(page));
        const QString settled = QStringLiteral("settled%1.ini").arg(i);
        const QString fresh = QStringLiteral("fresh%1.ini").arg(i);
        const auto diskReads = fileBytesDiskReads();
        const bool asCase = i < std::size(readCases) && page == std::string_view("Windows-1252");
        if (asCase) {
            forgetFileBytes(path(settled));
            const ReadCase& c = readCases[i];
            EXPECT_EQ(read(settled, QString::fromUtf8(c.section), QString::fromUtf8(c.key)), QString::fromUtf8(c.expected)) << c.file;
        }
        // Every fourth question comes first to a copy read afresh, which scans the headers
        // for its section; the next ones go to the index of the sections that the second
        // look-up builds, in sections looked up before and in ones never looked up.
        for (int q = 0; q < 16; ++q) {
            if (q % 4 == 0) forgetFileBytes(path(settled));
            const QString section = q == 0 ? QStringLiteral("Speed") : decodeProfileText(name());
            const QString key = q == 0 ? QStringLiteral("k") : decodeProfileText(name());
            EXPECT_EQ(read(settled, section, key), read(fresh, section, key))
                << page << " " << ::testing::PrintToString(files[i].toStdString()) << " [" << section.toStdString() << "] " << key.toStdString();
        }
        // The settled file read afresh four times (and once for its case), and the fresh reads.
        EXPECT_EQ(fileBytesDiskReads(), diskReads + 20 + (asCase ? 1 : 0)) << "the settled copy was not kept";
    }
}

// A file that has not changed for a while is taken from the kept copy after one stat; every
// kind of change since must still be seen on the next call.
TEST_F(ProfileFile, KeptCopyOfASettledFileIsNeverStale) {
    write("[P]\r\nk=1\r\n");
    const QDateTime old = QFileInfo(path()).lastModified();
    std::this_thread::sleep_for(std::chrono::milliseconds(3300));  // older than the margin
    EXPECT_EQ(get("P", "k"), "1");
    EXPECT_EQ(get("P", "k"), "1");  // from the kept copy

    {  // rewritten in place, same size, modification time put back: the change time moves
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(7);
        f.write("2");
        f.close();
        QFile touched(path());
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        touched.setFileTime(old, QFileDevice::FileModificationTime);
    }
    EXPECT_EQ(get("P", "k"), "2");
    const QString other = path("other.ini");  // replaced by a rename
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[P]\r\nk=3\r\n");
    }
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path()).constData()), 0);
    EXPECT_EQ(get("P", "k"), "3");
    ASSERT_NE(WritePrivateProfileString("P", "k", "4", path()), 0);
    EXPECT_EQ(get("P", "k"), "4");
    QFile::remove(path());
    EXPECT_EQ(get("P", "k"), "DEF");
}

}  // namespace
