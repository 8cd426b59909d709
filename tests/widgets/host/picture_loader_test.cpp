/*
 * Checks what loadPicture gives for picture files in several formats, and which Failure number it
 * raises when a file yields no picture. Each test writes its own files into a temporary directory,
 * with QImage::save or from the bytes that picture_files builds, and loads them by full path. Good
 * files are judged by their size and, for the metafile, by the colour in the middle; bad ones go
 * through failureOf, which turns the raised Failure into a number.
 */
#include "values/failure.h"
#include "widgets/host/picture_loader.h"
#include "tests/widgets/host/picture_files.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class PictureLoader : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    int failureOf(const QString& name) const { return picture_files::loadFailure(path(name)); }
    QTemporaryDir dir;
};

TEST_F(PictureLoader, ReadsEveryFormatOfTheKeys) {
    QImage sample(16, 8, QImage::Format_RGB32);
    sample.fill(Qt::red);
    // The word serves both as file suffix and as the format given to save. Only the size is
    // compared, since JPEG does not keep pixels exactly.
    for (const char* format : {"bmp", "png", "jpg", "ico"}) {
        const QString name = QStringLiteral("key.") + QLatin1String(format);
        ASSERT_TRUE(sample.save(path(name), format)) << format;
        const QPixmap picture = loadPicture(path(name));
        EXPECT_EQ(picture.size(), QSize(16, 8)) << format;
    }
    picture_files::write(path("key.gif"), picture_files::gif());
    EXPECT_EQ(loadPicture(path("key.gif")).size(), QSize(1, 1));
}

TEST_F(PictureLoader, RendersAMetafileThroughLibwmf) {
    picture_files::write(path("OK.wmf"), picture_files::metafile(0x000000FF));  // red
    const QImage image = loadPicture(path("OK.wmf")).toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_NEAR(image.width(), 96, 2);
    EXPECT_NEAR(image.height(), 48, 2);
    const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
    EXPECT_GT(middle.red(), 200);
    EXPECT_LT(middle.green(), 60);
    EXPECT_LT(middle.blue(), 60);
}

TEST_F(PictureLoader, BadFilesRaiseInsteadOfCrashing) {
    picture_files::write(path("broken.gif"), picture_files::corruptGif());
    picture_files::write(path("empty.gif"), QByteArray());
    picture_files::write(path("cut.wmf"), picture_files::truncatedMetafile());
    picture_files::write(path("text.wmf"), QByteArray("this is not a metafile at all"));
    picture_files::write(path("empty.wmf"), QByteArray());
    QDir(dir.path()).mkdir("folder.gif");
    struct Case { const char* name; int number; };
    // A directory of that name counts like a missing file, while a file that is there but cannot
    // be decoded, an empty one included, gives 481. A load that succeeded would show up as 0.
    for (const Case c : {Case{"missing.gif", 53}, Case{"folder.gif", 53}, Case{"broken.gif", 481},
                         Case{"empty.gif", 481}, Case{"cut.wmf", 481}, Case{"text.wmf", 481},
                         Case{"empty.wmf", 481}}) {
        EXPECT_EQ(failureOf(QLatin1String(c.name)), c.number) << c.name;
    }
}

TEST_F(PictureLoader, MetafileWithAbsurdSizeIsRefused) {
    QByteArray m = picture_files::metafile();
    // Bounding box 0..30000 at 1 unit per inch: thousands of inches wide.
    m[10] = char(0x30); m[11] = char(0x75);
    // The right edge just set is 0x7530, low byte first; with the units per inch lowered from 1440
    // to 1 the picture claims to be 30000 inches wide.
    m[14] = char(0x01); m[15] = char(0x00);
    picture_files::write(path("huge.wmf"), m);
    EXPECT_EQ(failureOf("huge.wmf"), 481);
}

}  // namespace
