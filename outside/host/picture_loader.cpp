#include "outside/host/picture_loader.h"

#include "common/values/failure.h"
#include "outside/host/metafile_picture.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace {

Failure invalidPicture() { return Failure(481, QStringLiteral("Invalid picture")); }

}  // namespace

QPixmap loadPicture(const QString& fullFileName) {
    const QFileInfo info(fullFileName);
    if (!info.isFile()) throw Failure::fileNotFound();
    if (info.suffix().compare(QLatin1String("wmf"), Qt::CaseInsensitive) == 0) {
        QFile file(fullFileName);
        // Key pictures are a few kilobytes; anything far larger is not one of ours.
        if (info.size() > 16 * 1024 * 1024 || !file.open(QIODevice::ReadOnly)) throw invalidPicture();
        return QPixmap::fromImage(renderMetafile(file.readAll()));
    }
    QImageReader reader(fullFileName);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull()) throw invalidPicture();
    return QPixmap::fromImage(image);
}
