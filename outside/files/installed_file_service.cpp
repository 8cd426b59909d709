#include "outside/files/installed_file_service.h"

#include "values/failure.h"
#include "outside/files/file_service.h"
#include "outside/files/folder_listings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <type_traits>
#include <sys/stat.h>
#include <vector>

namespace {

struct Settings {
    QString root;  // cleaned, without a trailing separator (except the file-system root)
    bool inputAllowed = true;
};

Settings& settings() {
    static Settings s;
    return s;
}

QString effectiveRoot() {
    const QString& root = settings().root;
    if (!root.isEmpty()) return root;
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}


QString joined(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

bool isSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

// True when the name needs no cleaning: no empty, "." or ".." component (with either
// separator). Such a name whose exact spelling exists resolves with a single stat.
bool isPlain(QStringView name) {
    qsizetype start = 0;
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !isSeparator(name[i])) continue;
        const QStringView part = name.mid(start, i - start);
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return false;
        start = i + 1;
    }
    return true;
}

// root + "/" + name with slashes for backslashes, built in one allocation.
QString directName(const QString& root, QStringView name) {
    QString full;
    full.reserve(root.size() + 1 + name.size());
    full.append(root);
    if (!root.endsWith(QLatin1Char('/'))) full.append(QLatin1Char('/'));
    const qsizetype at = full.size();
    full.append(name);
    QChar* chars = full.data();
    for (qsizetype i = at; i < full.size(); ++i) {
        if (chars[i] == QLatin1Char('\\')) chars[i] = QLatin1Char('/');
    }
    return full;
}

// The components of a relative name: repeated and leading separators and "." dropped, ".."
// taking back the component before it. A ".." that would leave the installation folder is
// refused.
QStringList components(const QString& original, const QString& name) {
    QStringList parts;
    for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) {
            if (parts.isEmpty()) {
                throw Failure(75, QStringLiteral("Path/File access error: '") + original +
                                      QStringLiteral("' lies outside the installation folder"),
                              QStringLiteral("FileService"));
            }
            parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return parts;
}

// One stat: whether the folder still has the stamp it had.
bool unchanged(const FolderListings::Seen& seen) {
    struct stat info {};
    return ::stat(seen.folder.constData(), &info) == 0 && S_ISDIR(info.st_mode) && fileStampOf(info) == seen.stamp;
}

class InstalledFileService : public FileService {
public:
    QString ResolveFileName(const QString& name) override { return resolve(name, nullptr); }

    ResolvedFile resolveAndLook(const QString& name) override {
        struct stat info {};
        bool looked = false;
        QString full = resolve(name, [&](const struct stat& s) {
            info = s;
            looked = true;
        });
        return looked ? ResolvedFile{std::move(full), info} : ResolvedFile{std::move(full), std::nullopt};
    }

    bool InputAllowed() override { return settings().inputAllowed; }

private:
    // `seen`, if given, receives the stat of the resolved file when the exact spelling was
    // found by one.
    template <typename Seen>
    QString resolve(const QString& name, Seen seen) {
        const QString root = effectiveRoot();
        // A name that needed matching last time skips its exact spelling. When every folder of
        // its resolution had a kept listing, the result stands while one stat of each folder
        // shows the same stamp: an entry added, removed or renamed in any of them changes it.
        const Direct* direct = sameAsLast(root, name);
        auto before = direct ? matched_.end() : matched_.find(name);
        if (before != matched_.end()) {
            if (before->root == root && !before->folders.empty() &&
                std::all_of(before->folders.begin(), before->folders.end(), unchanged)) {
                return before->path;
            }
        } else if (direct || (direct = directOf(root, name))) {
            struct stat info {};
            if (::stat(direct->native.constData(), &info) == 0) {
                if constexpr (!std::is_same_v<Seen, std::nullptr_t>) seen(info);
                return direct->full;
            }
        }
        QString relative = name;
        relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
        QString path = root;
        bool folderExists = true;
        bool matched = false;
        bool allKept = true;
        std::vector<FolderListings::Seen> folders;
        for (const QString& part : components(name, relative)) {
            if (folderExists) {
                FolderListings::Seen seen;
                const QString match = listings_.match(path, part, seen);
                allKept = allKept && seen.kept;
                folders.push_back(std::move(seen));
                if (!match.isEmpty()) {
                    matched = matched || match != part;
                    path = joined(path, match);
                    continue;
                }
                // Nothing matches: the given spelling stays, and the caller's test fails.
                folderExists = false;
            }
            path = joined(path, part);
        }
        if (!matched) {
            matched_.remove(name);
        } else {
            if (matched_.size() >= keptNames && !matched_.contains(name)) matched_.clear();
            if (!allKept) folders.clear();
            matched_.insert(name, Resolution{root, std::move(folders), path});
            forgetLast();  // the name, or the last one, may need its matching now
        }
        return path;
    }

    // The exact spelling of a plain name under the root, and its native form for the stat:
    // made once per name (the cyclic refresh resolves the same name every 500 ms). None for a
    // name that needs cleaning.
    struct Direct {
        QString root;
        QString full;
        QByteArray native;
    };
    const Direct* directOf(const QString& root, const QString& name) {
        auto it = direct_.find(name);
        if (it == direct_.end() || it->root != root) {
            if (!isPlain(name)) return nullptr;
            if (direct_.size() >= keptNames && it == direct_.end()) direct_.clear();
            QString full = directName(root, name);
            QByteArray native = QFile::encodeName(full);
            forgetLast();
            it = direct_.insert(name, Direct{root, std::move(full), std::move(native)});
        }
        last_ = &*it;
        lastName_ = name;
        return last_;
    }

    // The entry of the name that took its exact spelling last, when the caller asks for that
    // name again under the same root: the cyclic refresh resolves its file every 500 ms, and
    // two comparisons spare it the two hash look-ups of the name. Forgotten when a name is
    // matched or an entry is added.
    const Direct* sameAsLast(const QString& root, const QString& name) const {
        if (!last_ || name != lastName_) return nullptr;
        return last_->root == root ? last_ : nullptr;
    }
    void forgetLast() {
        last_ = nullptr;
        lastName_.clear();
    }

    // The last resolution of a name that matched another letter case: the folders it listed,
    // with their stamps (none when a listing was not kept), and the full name it gave.
    struct Resolution {
        QString root;
        std::vector<FolderListings::Seen> folders;
        QString path;
    };
    static constexpr qsizetype keptNames = 4096;
    FolderListings listings_;
    QHash<QString, Resolution> matched_;
    QHash<QString, Direct> direct_;
    const Direct* last_ = nullptr;
    QString lastName_;
};

}  // namespace

std::unique_ptr<FileService> tessaro::makeInstalledFileService() { return std::make_unique<InstalledFileService>(); }

void tessaro::setInstallationRoot(const QString& folder) {
    // Kept absolute, so that every resolved name can be opened directly whatever the working
    // folder becomes later.
    settings().root = folder.isEmpty() ? QString() : QDir(QDir::fromNativeSeparators(folder)).absolutePath();
}

QString tessaro::installationRoot() { return effectiveRoot(); }

void tessaro::setInputAllowed(bool allowed) { settings().inputAllowed = allowed; }

void tessaro::resetInstalledFileServiceSettings() { settings() = Settings{}; }
