#include "outside/files/installed_file_service.h"

#include "values/failure.h"
#include "outside/files/file_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <dirent.h>
#include <sys/stat.h>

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

// One stat: whether anything (file or folder) has exactly this name.
bool exists(const QString& path) {
    struct stat buffer;
    return ::stat(QFile::encodeName(path).constData(), &buffer) == 0;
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

// The entry of folder whose name equals part without regard to letter case; the first in name
// order when several do. Empty when none does.
QString matchInFolder(const QString& folder, const QString& part) {
    // One pass over the folder's names, without a stat per entry or a sort.
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return {};
    QString best;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name == QLatin1String(".") || name == QLatin1String("..")) continue;
        if (name.compare(part, Qt::CaseInsensitive) != 0) continue;
        if (best.isEmpty() || name < best) best = name;
    }
    ::closedir(dir);
    return best;
}

class InstalledFileService : public FileService {
public:
    QString ResolveFileName(const QString& name) override {
        const QString root = effectiveRoot();
        if (isPlain(name)) {
            QString direct = directName(root, name);
            if (exists(direct)) return direct;
        }
        QString relative = name;
        relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
        QString path = root;
        bool folderExists = true;
        for (const QString& part : components(name, relative)) {
            const QString exact = joined(path, part);
            if (folderExists && !exists(exact)) {
                const QString match = matchInFolder(path, part);
                if (!match.isEmpty()) {
                    path = joined(path, match);
                    continue;
                }
                // Nothing matches: the given spelling stays, and the caller's test fails.
                folderExists = false;
            }
            path = exact;
        }
        return path;
    }

    bool InputAllowed() override { return settings().inputAllowed; }
};

}  // namespace

std::unique_ptr<FileService> makeInstalledFileService() { return std::make_unique<InstalledFileService>(); }

void setInstallationRoot(const QString& folder) {
    // Kept absolute, so that every resolved name can be opened directly whatever the working
    // folder becomes later.
    settings().root = folder.isEmpty() ? QString() : QDir(QDir::fromNativeSeparators(folder)).absolutePath();
}

QString installationRoot() { return effectiveRoot(); }

void setInputAllowed(bool allowed) { settings().inputAllowed = allowed; }

void resetInstalledFileServiceSettings() { settings() = Settings{}; }
