#include "outside/host/picture_loader.h"

#include "values/failure.h"
#include "outside/files/file_stamp.h"
#include "outside/host/metafile_picture.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>

#include <sys/stat.h>

#include <list>
#include <optional>

namespace {

// Key pictures are a few kilobytes; a metafile far larger is not one of ours.
constexpr qint64 kMaxMetafileBytes = 16 * 1024 * 1024;

// The stamp of a regular file; nothing for a missing file, a folder or a name stat refuses.
std::optional<FileStamp> stampOf(const QString& fullFileName) {
    struct stat st {};
    if (::stat(QFile::encodeName(fullFileName).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return fileStampOf(st);
}

qint64 bytesOf(const QPixmap& picture) {
    return qint64(picture.width()) * picture.height() * std::max(1, picture.depth()) / 8;
}

QPixmap decode(const QString& fullFileName, qint64 size) {
    if (QFileInfo(fullFileName).suffix().compare(QLatin1String("wmf"), Qt::CaseInsensitive) == 0) {
        QFile file(fullFileName);
        if (size > kMaxMetafileBytes || !file.open(QIODevice::ReadOnly)) throw Failure::invalidPicture();
        return QPixmap::fromImage(renderMetafile(file.readAll()));
    }
    QImageReader reader(fullFileName);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull()) throw Failure::invalidPicture();
    return QPixmap::fromImage(image);
}

// Decoded pictures by full file name, most recently used first.
class PictureCache {
public:
    // The kept picture of the file, if its stamp is still the one it was decoded under; a
    // stale entry is dropped.
    std::optional<QPixmap> find(const QString& name, const FileStamp& stamp) {
        const auto at = index_.constFind(name);
        if (at == index_.constEnd()) return {};
        const auto entry = at.value();
        if (!(entry->stamp == stamp)) {
            drop(name);
            return {};
        }
        entries_.splice(entries_.begin(), entries_, entry);
        return entry->picture;
    }

    // Keeps a picture just decoded, unless the file changed too recently to be told apart
    // from a rewrite in the same clock tick, or the picture alone exceeds the bound.
    void keep(const QString& name, const FileStamp& stamp, const QPixmap& picture) {
        drop(name);
        const qint64 bytes = bytesOf(picture);
        const qint64 latest = std::max(stamp.modified, stamp.changed);
        if (bytes > limit_ || latest > nowNanoseconds() - settle_.count() * 1'000'000) return;
        entries_.push_front(Entry{name, stamp, picture, bytes});
        index_.insert(name, entries_.begin());
        bytes_ += bytes;
        trim();
    }

    void drop(const QString& name) {
        const auto at = index_.find(name);
        if (at == index_.end()) return;
        bytes_ -= at.value()->bytes;
        entries_.erase(at.value());
        index_.erase(at);
    }

    qint64 setLimit(qint64 bytes) {
        const qint64 previous = limit_;
        limit_ = std::max<qint64>(0, bytes);
        trim();
        return previous;
    }

    std::chrono::milliseconds setSettle(std::chrono::milliseconds settle) {
        const auto previous = settle_;
        settle_ = std::max(std::chrono::milliseconds(0), settle);
        return previous;
    }

    void clear() {
        index_.clear();
        entries_.clear();
        bytes_ = 0;
    }

private:
    struct Entry {
        QString name;
        FileStamp stamp;
        QPixmap picture;  // implicitly shared: callers get cheap copies
        qint64 bytes;
    };

    void trim() {
        while (bytes_ > limit_ && !entries_.empty()) drop(entries_.back().name);
    }

    std::list<Entry> entries_;
    QHash<QString, std::list<Entry>::iterator> index_;
    qint64 bytes_ = 0;
    qint64 limit_ = 4 * 1024 * 1024;
    std::chrono::milliseconds settle_{2000};
};

PictureCache& cache() {
    static PictureCache instance;
    return instance;
}

}  // namespace

QPixmap loadPicture(const QString& fullFileName) {
    const std::optional<FileStamp> stamp = stampOf(fullFileName);
    if (!stamp) {
        cache().drop(fullFileName);
        // Qt resources have no stat of their own; they are read as before, and never kept.
        const QFileInfo resource(fullFileName);
        if (fullFileName.startsWith(u':') && resource.isFile()) return decode(fullFileName, resource.size());
        throw Failure::fileNotFound();
    }
    if (std::optional<QPixmap> kept = cache().find(fullFileName, *stamp)) return *kept;
    QPixmap picture = decode(fullFileName, stamp->size);
    if (!picture.isNull()) cache().keep(fullFileName, *stamp, picture);
    return picture;
}

qint64 setPictureCacheLimit(qint64 bytes) { return cache().setLimit(bytes); }

std::chrono::milliseconds setPictureCacheSettleTime(std::chrono::milliseconds settle) {
    return cache().setSettle(settle);
}

void clearPictureCache() { cache().clear(); }
