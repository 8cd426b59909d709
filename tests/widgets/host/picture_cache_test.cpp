// The picture loader's cache: a picture is decoded once while its file stays the same, and a
// file that changed in any way (rewritten, replaced, deleted, spoilt) is read anew.
#include "values/failure.h"
#include "widgets/host/picture_loader.h"
#include "tests/widgets/host/picture_files.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Files older than the settle time are kept; the tests wait a little longer than it after
// writing, so that any later change lands in a later tick of the file system's clock.
constexpr auto kSettle = 20ms;

class PictureCache : public ::testing::Test {
protected:
    void SetUp() override {
        clearPictureCache();
        previousSettle = setPictureCacheSettleTime(kSettle);
    }
    void TearDown() override {
        setPictureCacheSettleTime(previousSettle);
        setPictureCacheLimit(previousLimit);
        clearPictureCache();
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // A 16 × 8 bitmap of one colour: uncompressed, so every colour gives the same file size.
    void writeBitmap(const QString& name, Qt::GlobalColor colour) const {
        QImage image(16, 8, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path(name), "BMP"));
    }
    void writeSettled(const QString& name, Qt::GlobalColor colour) const {
        writeBitmap(name, colour);
        settle();
    }
    static void settle() { std::this_thread::sleep_for(kSettle + 15ms); }

    static QColor colourOf(const QPixmap& picture) { return picture.toImage().pixelColor(4, 4); }

    int failureOf(const QString& name) const { return picture_files::loadFailure(path(name)); }

    QTemporaryDir dir;
    std::chrono::milliseconds previousSettle{};
    qint64 previousLimit = setPictureCacheLimit(4 * 1024 * 1024);
};

// Sets the file's modification time back to the one it had, to the nanosecond.
struct KeptModificationTime {
    explicit KeptModificationTime(const QString& file) : name(QFile::encodeName(file)) {
        ::stat(name.constData(), &before);
    }
    void restore() const {
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ::utimensat(AT_FDCWD, name.constData(), times, 0);
    }
    QByteArray name;
    struct stat before {};
};

TEST_F(PictureCache, AnUnchangedFileIsDecodedOnceAndSharedByItsCallers) {
    writeSettled("key.bmp", Qt::blue);
    QPixmap first = loadPicture(path("key.bmp"));
    const QPixmap second = loadPicture(path("key.bmp"));
    EXPECT_EQ(first.cacheKey(), second.cacheKey());

    // A caller that draws on its copy gets its own pixels; the kept picture stays as it was.
    QPainter(&first).fillRect(first.rect(), Qt::green);
    EXPECT_EQ(colourOf(loadPicture(path("key.bmp"))), QColor(Qt::blue));
}

TEST_F(PictureCache, AChangedFileShowsItsNewPicture) {
    struct Case {
        const char* what;
        std::function<void(const QString&)> change;
    };
    const auto sameSizeInPlace = [&](const QString& file) {
        const KeptModificationTime kept(file);
        writeBitmap(QFileInfo(file).fileName(), Qt::red);
        kept.restore();  // only the status-change time (and the content) tells
    };
    const auto replacedByRename = [&](const QString& file) {
        const KeptModificationTime kept(file);
        writeBitmap("other.bmp", Qt::red);
        const timespec times[2] = {kept.before.st_atim, kept.before.st_mtim};
        ::utimensat(AT_FDCWD, QFile::encodeName(path("other.bmp")).constData(), times, 0);
        ASSERT_EQ(::rename(QFile::encodeName(path("other.bmp")).constData(), kept.name.constData()), 0);
    };
    const auto largerPicture = [&](const QString& file) {
        QImage image(32, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(file, "BMP"));
    };
    for (const Case& c : {Case{"rewritten in place, same size, time restored", sameSizeInPlace},
                          Case{"replaced by another file, same size and time", replacedByRename},
                          Case{"rewritten with a larger picture", largerPicture}}) {
        clearPictureCache();
        writeSettled("key.bmp", Qt::blue);
        ASSERT_EQ(colourOf(loadPicture(path("key.bmp"))), QColor(Qt::blue)) << c.what;
        ASSERT_EQ(colourOf(loadPicture(path("key.bmp"))), QColor(Qt::blue)) << c.what;  // kept
        c.change(path("key.bmp"));
        EXPECT_EQ(colourOf(loadPicture(path("key.bmp"))), QColor(Qt::red)) << c.what;
    }
}

TEST_F(PictureCache, ADeletedOrSpoiltFileFailsEveryTime) {
    writeSettled("gone.bmp", Qt::blue);
    writeSettled("spoilt.gif", Qt::blue);
    loadPicture(path("gone.bmp"));
    loadPicture(path("spoilt.gif"));
    QFile::remove(path("gone.bmp"));
    picture_files::write(path("spoilt.gif"), picture_files::corruptGif());
    settle();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        EXPECT_EQ(failureOf("gone.bmp"), 53) << "attempt " << attempt;
        EXPECT_EQ(failureOf("spoilt.gif"), 481) << "attempt " << attempt;
    }
    // Mended, the file loads again.
    picture_files::write(path("spoilt.gif"), picture_files::gif());
    EXPECT_EQ(loadPicture(path("spoilt.gif")).size(), QSize(1, 1));
}

TEST_F(PictureCache, AFileJustWrittenIsNotKept) {
    setPictureCacheSettleTime(2000ms);
    writeBitmap("fresh.bmp", Qt::blue);
    const qint64 first = loadPicture(path("fresh.bmp")).cacheKey();
    EXPECT_NE(loadPicture(path("fresh.bmp")).cacheKey(), first);
}

TEST_F(PictureCache, TheBoundEvictsTheLeastRecentlyUsed) {
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "big.bmp"}) writeBitmap(name, Qt::blue);
    QImage big(64, 64, QImage::Format_RGB32);
    big.fill(Qt::blue);
    ASSERT_TRUE(big.save(path("big.bmp"), "BMP"));
    settle();
    const auto key = [&](const char* name) { return loadPicture(path(name)).cacheKey(); };
    const QPixmap one = loadPicture(path("a.bmp"));
    const qint64 bytes = qint64(one.width()) * one.height() * one.depth() / 8;
    setPictureCacheLimit(2 * bytes + bytes / 2);  // room for two of the small ones

    const qint64 a = key("a.bmp");
    const qint64 b = key("b.bmp");
    EXPECT_EQ(key("a.bmp"), a);  // a is now the most recent
    key("c.bmp");                // b leaves
    EXPECT_EQ(key("a.bmp"), a);
    EXPECT_NE(key("b.bmp"), b);

    // A picture larger than the whole bound is never kept, and pushes nothing out.
    const qint64 c = key("c.bmp");
    EXPECT_NE(key("big.bmp"), key("big.bmp"));
    EXPECT_EQ(key("c.bmp"), c);

    setPictureCacheLimit(0);  // keeps nothing from now on
    EXPECT_NE(key("c.bmp"), c);
    EXPECT_NE(key("c.bmp"), key("c.bmp"));
}

}  // namespace
