#include "outside/profile/file_replace.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int suffixLength = 6;
constexpr int maxLinks = 40;  // as the kernel follows at most 40 links in one name

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Six letters and digits with at least one capital, one small letter and one digit.
bool isTemporarySuffix(const char* s, qsizetype size) {
    if (size != suffixLength) return false;
    bool upper = false, lower = false, digit = false;
    for (qsizetype i = 0; i < size; ++i) {
        upper = upper || isUpper(s[i]);
        lower = lower || isLower(s[i]);
        digit = digit || isDigit(s[i]);
        if (!isUpper(s[i]) && !isLower(s[i]) && !isDigit(s[i])) return false;
    }
    return upper && lower && digit;
}

bool isTemporaryEntry(const QByteArray& base, const char* entry) {
    const qsizetype size = static_cast<qsizetype>(qstrlen(entry));
    if (size != base.size() + 1 + suffixLength) return false;
    if (std::memcmp(entry, base.constData(), static_cast<std::size_t>(base.size())) != 0 || entry[base.size()] != '.') {
        return false;
    }
    return isTemporarySuffix(entry + base.size() + 1, suffixLength);
}

QByteArray temporarySuffix() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray s(suffixLength, '\0');
    do {
        for (char& c : s) c = alphabet[QRandomGenerator::system()->bounded(62)];
    } while (!isTemporarySuffix(s.constData(), s.size()));
    return s;
}

// The file that a write of `path` replaces: links followed as far as they lead, the last one
// may name a file that does not exist yet. Empty after too many links.
QByteArray finalTarget(QByteArray path) {
    for (int i = 0; i < maxLinks; ++i) {
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        QByteArray target(static_cast<qsizetype>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(path.constData(), target.data(), static_cast<std::size_t>(target.size()));
        if (n <= 0 || n >= target.size()) return {};
        target.truncate(n);
        if (!target.startsWith('/')) {
            const qsizetype slash = path.lastIndexOf('/');
            target.prepend(slash >= 0 ? path.left(slash + 1) : QByteArray());
        }
        path = target;
    }
    return {};
}

// Removes the temporary files that killed writes of `base` left in the folder: only regular
// files whose lock no running write holds.
void removeLeftTemporaries(int folder, const QByteArray& base) {
    const int listing = ::dup(folder);
    if (listing < 0) return;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryEntry(base, entry->d_name)) continue;
        const int fd = ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlinkat(folder, entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(dir);
}

// Creates and locks a new temporary file beside `base`; its name goes to `name`.
int createTemporary(int folder, const QByteArray& base, mode_t mode, QByteArray& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = base + '.' + temporarySuffix();
        const int fd = ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        struct stat info {};
        // Another writer's clean-up may have taken it between the create and the lock.
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &info) == 0 && info.st_nlink > 0) return fd;
        ::close(fd);
    }
    return -1;
}

// The replaced file's owner, group and mode on the new one. An owner that may not be set
// leaves the writer's; the group is still kept when it may be.
void keepOwnerAndMode(int fd, const struct stat& old) {
    struct stat now {};
    if (::fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    // After the change of owner: fchown clears the set-user and set-group bits.
    (void)::fchmod(fd, old.st_mode & 07777);
}

}  // namespace

bool writeWhole(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

bool isReplaceTemporary(const QString& base, const QString& entry) {
    return isTemporaryEntry(QFile::encodeName(base), QFile::encodeName(entry).constData());
}

bool replaceFileBytes(const QString& fileName, const QByteArray& bytes, int* error) {
    // The error number of the failing step, before a clean-up's calls change it.
    const auto failed = [&](int number) {
        if (error) *error = number != 0 ? number : EIO;
        return false;
    };
    const QByteArray target = finalTarget(QFile::encodeName(fileName));
    if (target.isEmpty()) return failed(errno);
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folderName = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const QByteArray base = target.mid(slash + 1);
    if (base.isEmpty()) return failed(EISDIR);
    const int folder = ::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return failed(errno);

    struct stat old {};
    const bool exists = ::fstatat(folder, base.constData(), &old, 0) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        ::close(folder);
        return failed(S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
    }
    removeLeftTemporaries(folder, base);
    QByteArray temporary;
    const int fd = createTemporary(folder, base, exists ? 0600 : 0666, temporary);
    if (fd < 0) {
        const int number = errno;
        ::close(folder);
        return failed(number);
    }
    if (exists) keepOwnerAndMode(fd, old);
    // The lock is held until after the rename, so that no clean-up takes the finished file.
    errno = 0;
    const bool written = writeWhole(fd, bytes) && ::fsync(fd) == 0 &&
                         ::renameat(folder, temporary.constData(), folder, base.constData()) == 0;
    const int number = errno;
    if (!written) {
        failed(number);
        ::unlinkat(folder, temporary.constData(), 0);
    }
    ::close(fd);
    // The rename is made durable too: after a power loss the folder names the new file.
    if (written) ::fsync(folder);
    ::close(folder);
    return written;
}
