// Metafiles are played by the helper program in a process of its own: whatever the helper does
// (crash, hang, flood its answer, answer garbage, be missing), loading fails with "Invalid
// picture" and this process goes on; the structure check refuses what would make libwmf
// allocate without bound before any helper starts.
#include "values/failure.h"
#include "widgets/host/metafile_picture.h"
#include "widgets/host/metafile_structure.h"
#include "widgets/host/picture_loader.h"
#include "tests/widgets/host/picture_files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

using namespace std::chrono_literals;

// The offset of the maximum record size in the standard header of picture_files::metafile(),
// after its 22-byte placeable header.
constexpr int kMaxRecordAt = 22 + 12;

QByteArray withMaxRecord(QByteArray m, quint32 words) {
    for (int i = 0; i < 4; ++i) m[kMaxRecordAt + i] = char((words >> (8 * i)) & 0xFF);
    return m;
}

bool structureOk(const QByteArray& m) {
    return metafileStructureOk(reinterpret_cast<const unsigned char*>(m.constData()), size_t(m.size()));
}

// A copy of the key picture drawn over a 30000 × 30000 area (20.8 inches, 2000 pixels either
// way) with a pen 8192 units wide: libwmf takes minutes over it.
QByteArray slowMetafile() {
    picture_files::Words records;
    records.d(5).w(0x020B).w(0).w(0);                          // SetWindowOrg 0, 0
    records.d(5).w(0x020C).w(30000).w(30000);                  // SetWindowExt
    records.d(8).w(0x02FA).w(0).w(8192).w(0).d(0x000000FF);    // CreatePenIndirect, 8192 wide
    records.d(4).w(0x012D).w(0);                               // SelectObject 0
    records.d(7).w(0x02FC).w(0).d(0x0000FF00).w(0);            // CreateBrushIndirect, solid
    records.d(4).w(0x012D).w(1);                               // SelectObject 1
    for (int i = 0; i < 40; ++i) {
        records.d(7).w(0x041B).w(30000 - i).w(30000 - i).w(i).w(i);  // Rectangle
        records.d(7).w(0x0418).w(30000 - i).w(30000 - i).w(i).w(i);  // Ellipse
    }
    records.d(3).w(0x0000);                                    // end
    picture_files::Words header;
    header.w(1).w(9).w(0x0300).d(9 + records.data.size() / 2).w(2).d(8).w(0);
    picture_files::Words placeable;
    placeable.d(0x9AC6CDD7u).w(0).w(0).w(0).w(30000).w(30000).w(1440).d(0);
    quint16 sum = 0;
    for (int i = 0; i < 10; ++i) sum ^= qFromLittleEndian<quint16>(placeable.data.constData() + 2 * i);
    placeable.w(sum);
    return placeable.data + header.data + records.data;
}

class MetafileHelper : public ::testing::Test {
protected:
    void SetUp() override {
        clearPictureCache();
        previousSettle = setPictureCacheSettleTime(0ms);
    }
    void TearDown() override {
        setMetafileHelper(previousHelper);
        setMetafileLimits(previousLimits);
        setPictureCacheSettleTime(previousSettle);
        clearPictureCache();
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    // A stand-in for the helper: a shell script of the given body, made executable.
    QString script(const QString& name, const QByteArray& body) const {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body + "\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path(name);
    }

    // The failure that loading the file raises, as "number message"; "0" when it loads.
    std::string loadResult(const QString& name) const {
        try {
            loadPicture(path(name));
        } catch (const Failure& f) {
            return std::to_string(f.number()) + ' ' + f.description().toStdString();
        }
        return "0";
    }

    QTemporaryDir dir;
    QString previousHelper = setMetafileHelper({});
    MetafileLimits previousLimits = setMetafileLimits({});
    std::chrono::milliseconds previousSettle{};
};

TEST(MetafileStructure, MaximumRecordSizeMustFitTheRecordsAndTheFile) {
    const QByteArray good = picture_files::metafile();
    EXPECT_TRUE(structureOk(good));
    // The header's maximum record is what libwmf allocates for each record: a header that
    // claims gigabytes is refused, as is one smaller than a record that follows.
    EXPECT_FALSE(structureOk(withMaxRecord(good, 0x7FFFFFFFu)));
    EXPECT_FALSE(structureOk(withMaxRecord(good, 0xFFFFFFFFu)));
    EXPECT_FALSE(structureOk(withMaxRecord(good, 6)));  // the brush and rectangle records have 7
    EXPECT_FALSE(structureOk(withMaxRecord(good, 2)));
    EXPECT_TRUE(structureOk(withMaxRecord(good, 30)));  // larger than any record, within the file
}

TEST_F(MetafileHelper, AHelperThatFailsInAnyWayIsAnInvalidPictureAndThisProcessGoesOn) {
    picture_files::write(path("OK.wmf"), picture_files::metafile());
    setMetafileLimits({.time = 500ms, .outputBytes = 1 << 20});
    struct Case {
        const char* what;
        QByteArray body;
    };
    for (const Case& c : {Case{"crash", "kill -SEGV $$"}, Case{"abort", "kill -ABRT $$"},
                          Case{"hang", "exec sleep 600"}, Case{"flood", "exec cat /dev/zero"},
                          Case{"garbage", "echo this is no picture"}, Case{"nothing", "exit 0"},
                          Case{"refusal", "exit 1"}}) {
        SCOPED_TRACE(c.what);
        setMetafileHelper(script(QLatin1String(c.what), c.body));
        clearPictureCache();
        EXPECT_EQ(loadResult("OK.wmf"), "481 Invalid picture");
    }
    setMetafileHelper(path("no such helper"));
    EXPECT_EQ(loadResult("OK.wmf"), "481 Invalid picture");

    // A failure is kept until the file changes: the same file fails at once, the helper not
    // asked again. Forgotten, the real helper renders it.
    setMetafileHelper({});
    EXPECT_EQ(loadResult("OK.wmf"), "481 Invalid picture");
    clearPictureCache();
    EXPECT_EQ(loadResult("OK.wmf"), "0");
}

TEST_F(MetafileHelper, ARenderedPictureIsKeptUntilItsFileChanges) {
    const QString real = metafileHelper();
    ASSERT_FALSE(real.isEmpty());
    const QString runs = path("runs");
    setMetafileHelper(script("counting", "echo run >> '" + QFile::encodeName(runs) + "'\nexec '" +
                                             QFile::encodeName(real) + "' \"$@\""));
    picture_files::write(path("OK.wmf"), picture_files::metafile(0x000000FF));
    const auto count = [&] {
        QFile f(runs);
        return f.open(QIODevice::ReadOnly) ? f.readAll().count("run") : 0;
    };
    const QPixmap first = loadPicture(path("OK.wmf"));
    const QPixmap second = loadPicture(path("OK.wmf"));
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(first.cacheKey(), second.cacheKey());
    EXPECT_EQ(first.toImage().pixelColor(48, 24), QColor(Qt::red));

    picture_files::write(path("OK.wmf"), picture_files::metafile(0x00FF0000));  // blue now
    EXPECT_EQ(loadPicture(path("OK.wmf")).toImage().pixelColor(48, 24), QColor(Qt::blue));
    EXPECT_EQ(count(), 2);
}

TEST_F(MetafileHelper, AMetafileThatKeepsTheRendererBusyIsStoppedAtTheTimeLimit) {
    picture_files::write(path("slow.wmf"), slowMetafile());
    ASSERT_TRUE(structureOk(slowMetafile()));  // well formed: only the helper's limit stops it
    setMetafileLimits({.time = 1000ms});
    EXPECT_EQ(loadResult("slow.wmf"), "481 Invalid picture");
}

TEST_F(MetafileHelper, AHugeMaximumRecordIsRefusedBeforeAnyHelperStarts) {
    picture_files::write(path("huge.wmf"), withMaxRecord(picture_files::metafile(), 0x7FFFFFFFu));
    const QString runs = path("runs");
    setMetafileHelper(script("counting", "echo run >> '" + QFile::encodeName(runs) + "'\nexit 1"));
    EXPECT_EQ(loadResult("huge.wmf"), "481 Invalid picture");
    EXPECT_FALSE(QFile::exists(runs));
}

TEST_F(MetafileHelper, TheHelperRunsWithinTheAddressSpaceItIsGiven) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer build of the helper runs without the address space limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "a sanitizer build of the helper runs without the address space limit";
#endif
#endif
    picture_files::write(path("OK.wmf"), picture_files::metafile());
    // Far too little to read a file into: a helper that did not limit itself would render.
    setMetafileLimits({.memoryBytes = 1 << 20});
    EXPECT_EQ(loadResult("OK.wmf"), "481 Invalid picture");
    setMetafileLimits({});
    clearPictureCache();
    EXPECT_EQ(loadResult("OK.wmf"), "0");
}

TEST_F(MetafileHelper, AHelperFedAnEndlessInputEndsWithItsErrorStatus) {
    const QString real = metafileHelper();
    ASSERT_FALSE(real.isEmpty());
    QProcess helper;
    helper.setStandardInputFile(QStringLiteral("/dev/zero"));
    helper.setStandardOutputFile(QProcess::nullDevice());
    helper.start(real, {"4096", QString::number(512LL * 1024 * 1024), "30"});
    ASSERT_TRUE(helper.waitForFinished(20000)) << "the helper reads without end";
    // Its own input cap, well before the memory limit would end it with a signal.
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), 1);
}

TEST_F(MetafileHelper, AnAnswerOneByteOverTheOutputCapIsRefusedAndOneAtTheCapLoads) {
    picture_files::write(path("OK.wmf"), picture_files::metafile());
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray png;
    {
        QBuffer buffer(&png);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(image.save(&buffer, "PNG"));
    }
    picture_files::write(path("answer.png"), png);
    // A stand-in that answers with a valid picture of a known size.
    setMetafileHelper(script("answering", "exec cat '" + QFile::encodeName(path("answer.png")) + "'"));
    setMetafileLimits({.outputBytes = png.size() - 1});
    EXPECT_EQ(loadResult("OK.wmf"), "481 Invalid picture");
    setMetafileLimits({.outputBytes = png.size()});
    clearPictureCache();
    EXPECT_EQ(loadResult("OK.wmf"), "0");
    EXPECT_EQ(loadPicture(path("OK.wmf")).toImage().pixelColor(20, 15), QColor(Qt::green));
}

}  // namespace

TEST_F(MetafileHelper, AProgramStartedByABareNameDoesNotTakeAHelperFromTheWorkingFolder) {
    // Started through PATH, a program's argv[0] is a bare name. The helper must then not be
    // looked for in the working folder, where anyone may have put one.
    const QString planted = script(QStringLiteral("tessaro-metafile"), "exit 0");
    // The loader names code linked into the program by argv[0]: its text, shortened in place.
    char* const argv0 = program_invocation_name;
    const std::string savedArgv0 = argv0;
    ASSERT_GT(savedArgv0.size(), std::strlen("tests"));
    const bool environmentWasSet = qEnvironmentVariableIsSet("TESSARO_METAFILE_HELPER");
    const QByteArray savedEnvironment = qgetenv("TESSARO_METAFILE_HELPER");
    const QString savedFolder = QDir::currentPath();
    // Put back however this test ends (a failed ASSERT returns at once), or the later tests
    // would look for the helper under a wrong name, folder or setting.
    const auto restore = qScopeGuard([&] {
        QDir::setCurrent(savedFolder);
        std::strcpy(argv0, savedArgv0.c_str());
        if (environmentWasSet)
            qputenv("TESSARO_METAFILE_HELPER", savedEnvironment);
    });
    qunsetenv("TESSARO_METAFILE_HELPER");
    std::strcpy(argv0, "tests");
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const QString found = metafileHelper();
    EXPECT_NE(QFileInfo(found).absoluteFilePath(), QFileInfo(planted).absoluteFilePath());
}
