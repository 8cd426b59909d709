#include "outside/files/folder_listings.h"

#include <QFile>

#include <atomic>
#include <dirent.h>
#include <sys/stat.h>

namespace {

// Folders whose times lie less than this before their listing are listed again on every call.
constexpr qint64 marginNs = 3'000'000'000LL;
// Bounds on what is kept: a panel has a handful of folders and names.
constexpr qsizetype keptFolders = 64;
constexpr qsizetype keptAnswers = 1024;

std::atomic<unsigned long long> reads{0};

}  // namespace

QString FolderListings::answer(const Listing& listing, const QString& part) const {
    QString best;
    for (const QString& name : listing.names) {
        if (name == part) return name;
        if (name.compare(part, Qt::CaseInsensitive) != 0) continue;
        if (best.isEmpty() || name < best) best = name;
    }
    return best;
}

QString FolderListings::match(const QString& folder, const QString& part, Seen& seen) {
    auto kept = listings_.find(folder);
    const QByteArray native = kept != listings_.end() ? kept->native : QFile::encodeName(folder);
    seen = {native, {}, false};
    struct stat info {};
    if (::stat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        listings_.remove(folder);
        return {};
    }
    const FileStamp stamp = fileStampOf(info);
    seen.stamp = stamp;
    if (kept != listings_.end() && kept->stamp == stamp) {
        seen.kept = true;
        auto known = kept->answers.constFind(part);
        if (known != kept->answers.constEnd()) return *known;
        const QString found = answer(*kept, part);
        if (kept->answers.size() >= keptAnswers) kept->answers.clear();
        kept->answers.insert(part, found);
        return found;
    }

    // Taken before the folder is read: a change at or after this moment is newer than it.
    const qint64 readAt = nowNanoseconds();
    Listing listing{native, stamp, {}, {}};
    DIR* dir = ::opendir(native.constData());
    if (!dir) {
        listings_.remove(folder);
        return {};
    }
    ++reads;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name == QLatin1String(".") || name == QLatin1String("..")) continue;
        listing.names.append(name);
    }
    ::closedir(dir);
    const QString found = answer(listing, part);
    listings_.remove(folder);
    if (stamp.modified < readAt - marginNs && stamp.changed < readAt - marginNs) {
        if (listings_.size() >= keptFolders) listings_.clear();
        listing.answers.insert(part, found);
        listings_.emplace(folder, std::move(listing));  // insert() would copy it
        seen.kept = true;
    }
    return found;
}

unsigned long long folderListingReads() { return reads.load(); }
