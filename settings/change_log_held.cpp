/*
 * Keeps records as checked text lines in a locked file and reads them back. objectOf() and
 * recordOf() translate between a record and its JSON, and lineOf() puts in front of the JSON the
 * hash that read() tests again. A Journal holds one descriptor from construction to destruction;
 * read(), append() and clear() work through it and give up at once when it is -1. A replay has to
 * read, store and clear within the life of one Journal, because the lock goes with the descriptor.
 */
#include "settings/change_log_held.h"

#include "outside/profile/file_replace.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace change_log::held {
namespace {

// FNV-1a, 64 bits: enough to tell a whole line from a cut or damaged one.
QByteArray checkOf(const QByteArray& text) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    // Padding to 16 digits keeps the space at index 16, where read() looks for it; a hash with a
    // leading zero would otherwise give 15 digits and its line would be skipped.
    return QByteArray::number(static_cast<qulonglong>(hash), 16).rightJustified(16, '0');
}

QByteArray lineOf(const QJsonObject& object) {
    // JSON escapes a line break inside a text, so the only raw one is the end of the line.
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return checkOf(json) + ' ' + json + '\n';
}

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// An unset flag is stored as null, so that "not checked" does not come back as false.
QJsonValue flagValue(const std::optional<bool>& flag) { return flag ? QJsonValue(*flag) : QJsonValue(); }
std::optional<bool> flagOf(const QJsonValue& v) {
    if (!v.isBool()) return std::nullopt;
    return v.toBool();
}

}  // namespace

QJsonObject objectOf(const Record& r) {
    return QJsonObject{{"at", formatTime(r.when)},  {"panel", r.panel},   {"machine", r.machine},
                       {"level", r.level},          {"what", r.what},     {"value", r.value},
                       {"old", r.oldValue},         {"new", r.newValue},  {"sent", flagValue(r.sent)},
                       {"taken", flagValue(r.taken)}, {"reported", r.reported}};
}

Record recordOf(const QJsonObject& o) {
    Record r;
    r.when = parseTime(o.value("at").toString());
    r.panel = o.value("panel").toString();
    r.machine = o.value("machine").toInt();
    r.level = o.value("level").toInt();
    r.what = o.value("what").toString();
    r.value = o.value("value").toString();
    r.oldValue = o.value("old").toString();
    r.newValue = o.value("new").toString();
    r.sent = flagOf(o.value("sent"));
    r.taken = flagOf(o.value("taken"));
    r.reported = o.value("reported").toString();
    return r;
}


QString journalOf(const QString& logFile) { return logFile + QStringLiteral(".held"); }

Journal::Journal(const QString& fileName, bool create) {
    const QByteArray name = QFile::encodeName(fileName);
    fd_ = ::open(name.constData(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
    if (fd_ < 0) {
        error_ = systemError();
        return;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        error_ = QStringLiteral("not a file");
        ::close(fd_);
        fd_ = -1;
        return;
    }
    // The lock belongs to this opening of the file, so a second Journal on the same file waits
    // even within one process; a thread that holds one must not construct another.
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        error_ = systemError();
        ::close(fd_);
        fd_ = -1;
        return;
    }
}

Journal::~Journal() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

Journal::Contents Journal::read() {
    Contents contents;
    if (fd_ < 0) return contents;
    QFile file;
    // DontCloseHandle leaves fd_ open, and with it the lock, when the QFile goes.
    if (!file.open(fd_, QIODevice::ReadOnly, QFileDevice::DontCloseHandle) || !file.seek(0)) return contents;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        if (!line.endsWith('\n')) break;  // cut short: never counted as kept
        line.chop(1);
        const qsizetype space = line.indexOf(' ');
        if (space != 16) continue;
        const QByteArray json = line.mid(17);
        if (line.left(16) != checkOf(json)) continue;
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        if (object.contains("journal")) {
            if (contents.id.isEmpty()) contents.id = object.value("journal").toString();
        } else if (!contents.id.isEmpty()) {
            contents.records.push_back(recordOf(object));
        }
    }
    return contents;
}

bool Journal::append(const std::vector<Record>& records) {
    if (fd_ < 0) return false;
    // The size decides whether a header is needed and is the mark to which a failed append is cut
    // back; the seek also puts the write position at the end.
    const off_t size = ::lseek(fd_, 0, SEEK_END);
    if (size < 0) {
        error_ = systemError();
        return false;
    }
    QByteArray bytes;
    if (size == 0) {
        bytes = lineOf(QJsonObject{{"journal", QUuid::createUuid().toString(QUuid::WithoutBraces)}});
    } else {
        // A line cut short by a stop ends here, so that the next one is whole.
        char last = '\n';
        if (::pread(fd_, &last, 1, size - 1) == 1 && last != '\n') bytes = "\n";
    }
    for (const Record& r : records) bytes += lineOf(objectOf(r));
    if (!writeWhole(fd_, bytes) || ::fdatasync(fd_) != 0) {
        // The message is taken before the cut below, whose calls could change errno.
        error_ = systemError();
        // What did not reach the disk whole is cut off again, so that it is not counted twice.
        if (::ftruncate(fd_, size) == 0) ::fdatasync(fd_);
        return false;
    }
    return true;
}

// The next append() finds size 0 and so starts with a header that carries a new id.
bool Journal::clear() {
    if (fd_ < 0) return false;
    if (::ftruncate(fd_, 0) != 0 || ::fdatasync(fd_) != 0) {
        error_ = systemError();
        return false;
    }
    return true;
}

}  // namespace change_log::held
