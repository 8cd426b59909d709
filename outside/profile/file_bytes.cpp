#include "outside/profile/file_bytes.h"

#include "outside/files/file_stamp.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Files whose times lie less than this before their reading are read again on every call.
constexpr long long marginNs = 3'000'000'000LL;
constexpr std::size_t keptFiles = 16;
constexpr qsizetype largestKept = 4 << 20;
constexpr qsizetype allKept = 8 << 20;  // bytes of all kept copies together

struct Kept {
    QString fileName;  // the name as the callers give it
    QByteArray name;   // native file name
    FileStamp identity;
    QByteArray bytes;
    unsigned long long used = 0;  // for dropping the least recently used
    FileDerived derived;
};

struct Store {
    std::mutex mutex;
    std::vector<Kept> files;
    unsigned long long clock = 0;
    std::atomic<unsigned long long> diskReads{0};
};

Store& store() {
    static Store s;
    return s;
}

FileRead failureOf(int error) { return (error == ENOENT || error == ENOTDIR) ? FileRead::Missing : FileRead::Failed; }

// Reads the open file to its end: a short read is read on until read(2) says end of file
// (a file that grows, or one of /proc, gives less than asked for before its end); an error
// fails the whole read, so that no caller works on a truncated file.
bool readAll(int fd, QByteArray& bytes, off_t sizeHint) {
    bytes.resize(static_cast<qsizetype>(sizeHint) + 1);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size()) bytes.resize(bytes.size() * 2 + 4096);
        const ssize_t n = ::read(fd, bytes.data() + used, static_cast<std::size_t>(bytes.size() - used));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        used += n;
    }
    bytes.resize(used);
    return true;
}

}  // namespace

FileRead readFileBytes(const QString& fileName, QByteArray& bytes, bool fresh, FileDerived* derived,
                       const struct stat* seen) {
    if (derived) derived->reset();
    if (fileName.isEmpty()) return FileRead::Missing;
    Store& s = store();
    // A caller that has just made the stat finds its kept copy by the name it gives, without
    // the native name made anew (the cyclic refresh reads its file every 500 ms).
    if (!fresh && seen && S_ISREG(seen->st_mode)) {
        const FileStamp now = fileStampOf(*seen);
        std::lock_guard lock(s.mutex);
        for (Kept& k : s.files) {
            if (k.fileName == fileName && k.identity == now) {
                k.used = ++s.clock;
                bytes = k.bytes;
                if (derived) *derived = k.derived;
                return FileRead::Ok;
            }
        }
    }
    const QByteArray native = QFile::encodeName(fileName);
    if (native.isEmpty()) return FileRead::Missing;
    if (!fresh) {
        struct stat own {};
        if (!seen) {
            if (::stat(native.constData(), &own) != 0) return failureOf(errno);
            seen = &own;
        }
        if (!S_ISREG(seen->st_mode)) return FileRead::Failed;
        const FileStamp now = fileStampOf(*seen);
        std::lock_guard lock(s.mutex);
        for (Kept& k : s.files) {
            if (k.name == native && k.identity == now) {
                k.used = ++s.clock;
                bytes = k.bytes;
                if (derived) *derived = k.derived;
                return FileRead::Ok;
            }
        }
    }

    // Taken before the file is looked at: a change at or after this moment is newer than it.
    const qint64 readAt = nowNanoseconds();
    // Not blocking: a pipe or a device in the place of an INI file is refused, not waited on.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return failureOf(errno);
    ++s.diskReads;
    struct stat info {};
    FileRead result = FileRead::Ok;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !readAll(fd, bytes, info.st_size)) result = FileRead::Failed;
    ::close(fd);
    if (result != FileRead::Ok) return result;

    const FileStamp identity = fileStampOf(info);
    const bool settled = identity.modified < readAt - marginNs && identity.changed < readAt - marginNs &&
                         bytes.size() == static_cast<qsizetype>(info.st_size);
    std::lock_guard lock(s.mutex);
    std::erase_if(s.files, [&](const Kept& k) { return k.name == native; });
    if (settled && bytes.size() <= largestKept) {
        const auto keptBytes = [&] {
            qsizetype total = 0;
            for (const Kept& k : s.files) total += k.bytes.size();
            return total;
        };
        while (!s.files.empty() && (s.files.size() >= keptFiles || keptBytes() + bytes.size() > allKept)) {
            auto oldest = s.files.begin();
            for (auto it = s.files.begin(); it != s.files.end(); ++it) {
                if (it->used < oldest->used) oldest = it;
            }
            s.files.erase(oldest);
        }
        s.files.push_back({fileName, native, identity, bytes, ++s.clock, {}});
    }
    return FileRead::Ok;
}

FileDerived derivedFrom(const QString& fileName, const QByteArray& bytes, const std::function<FileDerived()>& make) {
    const QByteArray native = QFile::encodeName(fileName);
    Store& s = store();
    // The kept array's data is shared only by copies of it: the same data means these bytes.
    const auto find = [&]() -> Kept* {
        for (Kept& k : s.files) {
            if (k.name == native && k.bytes.constData() == bytes.constData() && k.bytes.size() == bytes.size()) return &k;
        }
        return nullptr;
    };
    {
        std::lock_guard lock(s.mutex);
        const Kept* k = find();
        if (!k) return {};
        if (k->derived) return k->derived;
    }
    FileDerived made = make();  // outside the lock: a long file takes a while
    std::lock_guard lock(s.mutex);
    if (Kept* k = find()) k->derived = made;
    return made;
}

void forgetFileBytes(const QString& fileName) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    if (fileName.isEmpty()) {
        s.files.clear();
        return;
    }
    const QByteArray native = QFile::encodeName(fileName);
    std::erase_if(s.files, [&](const Kept& k) { return k.name == native; });
}

unsigned long long fileBytesDiskReads() { return store().diskReads.load(); }
