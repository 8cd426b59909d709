#include "widgets/host/picture_loader.h"

#include "values/failure.h"
#include "outside/files/file_stamp.h"
#include "widgets/host/metafile_picture.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>

#include <sys/stat.h>

#include <list>
#include <optional>
#include <vector>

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

    // The kept failure of the file under this stamp; 0 when none is kept.
    int32_t failureOf(const QString& name, const FileStamp& stamp) {
        const auto at = failed_.constFind(name);
        if (at == failed_.constEnd()) return 0;
        if (at.value().stamp == stamp) return at.value().number;
        failed_.remove(name);
        return 0;
    }
    // Keeps a failure under the stamp it was decoded under, with the same settle rule as a
    // picture: a failure is a few bytes, and a file fails the same until it changes.
    void keepFailure(const QString& name, const FileStamp& stamp, int32_t number) {
        drop(name);
        const qint64 latest = std::max(stamp.modified, stamp.changed);
        if (latest > nowNanoseconds() - settle_.count() * 1'000'000) return;
        failed_.insert(name, Failed{stamp, number});
    }

    void drop(const QString& name) {
        failed_.remove(name);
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
        failed_.clear();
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

    struct Failed {
        FileStamp stamp;
        int32_t number;
    };

    std::list<Entry> entries_;
    QHash<QString, std::list<Entry>::iterator> index_;
    QHash<QString, Failed> failed_;
    qint64 bytes_ = 0;
    qint64 limit_ = 4 * 1024 * 1024;
    std::chrono::milliseconds settle_{2000};
};

PictureCache& cache() {
    static PictureCache instance;
    return instance;
}

bool isMetafile(const QString& fullFileName) {
    return QFileInfo(fullFileName).suffix().compare(QLatin1String("wmf"), Qt::CaseInsensitive) == 0;
}

// Decodes the file now and keeps what came out, the picture or the failure.
PictureOutcome decodeAndKeep(const QString& fullFileName, const FileStamp& stamp) {
    PictureOutcome outcome;
    try {
        outcome.picture = decode(fullFileName, stamp.size);
        if (!outcome.picture.isNull()) cache().keep(fullFileName, stamp, outcome.picture);
    } catch (const Failure& f) {
        outcome.failure = f.number();
        cache().keepFailure(fullFileName, stamp, f.number());
    }
    return outcome;
}

// What is known without decoding: a missing file, a kept picture or failure.
std::optional<PictureOutcome> knownOutcome(const QString& fullFileName, const std::optional<FileStamp>& stamp) {
    if (!stamp) {
        cache().drop(fullFileName);
        return PictureOutcome{QPixmap(), Failure::fileNotFound().number(), false};
    }
    if (std::optional<QPixmap> kept = cache().find(fullFileName, *stamp)) return PictureOutcome{*kept, 0, false};
    if (const int32_t failure = cache().failureOf(fullFileName, *stamp)) return PictureOutcome{QPixmap(), failure, true};
    return std::nullopt;
}

Failure failureOfNumber(int32_t number) {
    return number == Failure::fileNotFound().number() ? Failure::fileNotFound() : Failure::invalidPicture();
}

// Metafiles being rendered on a worker, each with the loads that wait for it.
struct Waiting {
    QPointer<QObject> context;
    std::function<void(const PictureOutcome&)> done;
};
QHash<QString, std::vector<Waiting>>& rendering() {
    static QHash<QString, std::vector<Waiting>> waiting;
    return waiting;
}

// Back on the user-interface thread: the rendering's result kept and handed to every load
// that waited for it.
void finishRendering(const QString& name, const FileStamp& stamp, const QImage& image, int32_t failure) {
    PictureOutcome outcome;
    outcome.failure = failure;
    if (!failure) {
        outcome.picture = QPixmap::fromImage(image);
        if (outcome.picture.isNull()) outcome.failure = Failure::invalidPicture().number();
    }
    if (outcome.failure) cache().keepFailure(name, stamp, outcome.failure);
    else cache().keep(name, stamp, outcome.picture);
    const std::vector<Waiting> waiting = rendering().take(name);
    for (const Waiting& w : waiting) {
        if (w.context) w.done(outcome);
    }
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
    if (std::optional<PictureOutcome> known = knownOutcome(fullFileName, stamp)) {
        if (known->failure) throw failureOfNumber(known->failure);
        return known->picture;
    }
    const PictureOutcome outcome = decodeAndKeep(fullFileName, *stamp);
    if (outcome.failure) throw failureOfNumber(outcome.failure);
    return outcome.picture;
}

void loadPictureInBackground(const QString& fullFileName, QObject* context,
                             std::function<void(const PictureOutcome&)> done) {
    const std::optional<FileStamp> stamp = stampOf(fullFileName);
    const bool resource = !stamp && fullFileName.startsWith(u':');
    if (!resource) {
        if (std::optional<PictureOutcome> known = knownOutcome(fullFileName, stamp)) return done(*known);
    }
    if (resource || !isMetafile(fullFileName)) {
        // Bitmaps decode in a moment: at once.
        PictureOutcome outcome;
        try {
            outcome.picture = loadPicture(fullFileName);
        } catch (const Failure& f) {
            outcome.failure = f.number();
        }
        return done(outcome);
    }
    // A metafile: its data read here, rendered by the helper on a worker thread with the
    // helper and limits of now.
    auto& waiting = rendering()[fullFileName];
    waiting.push_back({context, std::move(done)});
    if (waiting.size() > 1) return;  // already rendering
    QFile file(fullFileName);
    QByteArray data;
    const bool read = stamp->size <= kMaxMetafileBytes && file.open(QIODevice::ReadOnly);
    if (read) data = file.readAll();
    const QString program = metafileHelper();
    const MetafileLimits limits = metafileLimits();
    const FileStamp at = *stamp;
    QThreadPool::globalInstance()->start([fullFileName, at, data, read, program, limits] {
        QImage image;
        int32_t failure = 0;
        try {
            if (!read) throw Failure::invalidPicture();
            image = renderMetafile(data, program, limits);
        } catch (const Failure& f) {
            failure = f.number();
        } catch (const std::exception&) {
            failure = Failure::invalidPicture().number();
        }
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) return;
        QMetaObject::invokeMethod(
            app, [fullFileName, at, image, failure] { finishRendering(fullFileName, at, image, failure); },
            Qt::QueuedConnection);
    });
}

qint64 setPictureCacheLimit(qint64 bytes) { return cache().setLimit(bytes); }

std::chrono::milliseconds setPictureCacheSettleTime(std::chrono::milliseconds settle) {
    return cache().setSettle(settle);
}

void clearPictureCache() { cache().clear(); }
