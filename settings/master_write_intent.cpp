#include "settings/master_write_intent.h"

#include "outside/profile/file_replace.h"
#include "settings/change_log_held.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace master_write_intent {
namespace {

const QString kSuffix = QStringLiteral(".write-");
const QString kPartial = QStringLiteral(".partial");

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

bool syncFolderOf(const QString& fileName) {
    const int folder = ::open(QFile::encodeName(QFileInfo(fileName).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    const bool synced = ::fsync(folder) == 0;
    ::close(folder);
    return synced;
}

void removeAndSync(const QString& fileName) {
    ::unlink(QFile::encodeName(fileName).constData());
    syncFolderOf(fileName);
}

QByteArray bytesOf(const Intent& intent) {
    const QJsonObject o{{"writer", intent.writer},
                        {"token", intent.token},
                        {"group", intent.group},
                        {"base", QString::number(intent.base)},
                        {"record", change_log::held::objectOf(intent.record)}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<Intent> intentOf(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject o = document.object();
    bool ok = false;
    Intent intent;
    intent.writer = o.value("writer").toString();
    intent.token = o.value("token").toString();
    intent.group = o.value("group").toString();
    intent.base = o.value("base").toString().toLongLong(&ok);
    if (!ok || intent.token.isEmpty() || !o.value("record").isObject()) return std::nullopt;
    intent.record = change_log::held::recordOf(o.value("record").toObject());
    return intent;
}

bool sameRecord(const change_log::Record& a, const change_log::Record& b) {
    return a.when == b.when && a.what == b.what && a.value == b.value && a.oldValue == b.oldValue &&
           a.newValue == b.newValue;
}

}  // namespace

QString writerOf(const Intent& intent) { return intent.writer + QLatin1Char(' ') + intent.token; }

Held::Held(const QString& logFile, const Intent& intent) : fileName_(logFile + kSuffix + intent.token) {
    // Written under a name of its own (the token is new) that marks it unfinished, locked
    // before a byte is in it, and renamed when it is whole and synced: a command that settles
    // intents meets only whole ones, and removes an unfinished one only when no import holds
    // it (then its import was cut short before it asked the master). Should one be removed
    // between its creation and its lock, the rename fails and the import is not made.
    const QByteArray partial = QFile::encodeName(fileName_ + kPartial);
    fd_ = ::open(partial.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        why_ = systemError();
        return;
    }
    if (::flock(fd_, LOCK_EX) != 0 || !writeWhole(fd_, bytesOf(intent)) || ::fsync(fd_) != 0 ||
        ::rename(partial.constData(), QFile::encodeName(fileName_).constData()) != 0 || !syncFolderOf(fileName_)) {
        why_ = systemError();
        ::close(fd_);
        fd_ = -1;
        ::unlink(partial.constData());
        removeAndSync(fileName_);
    }
}

Held::~Held() {
    if (fd_ >= 0) ::close(fd_);  // the lock goes with it; the file stays to be settled later
}

void Held::release() {
    if (fd_ < 0) return;
    removeAndSync(fileName_);
    ::close(fd_);
    fd_ = -1;
}

Outcome outcomeOf(const Intent& intent, qint64 version, const QString& changedBy) {
    // changed_by is the writer's text, then the login in parentheses.
    if (changedBy.startsWith(writerOf(intent) + QLatin1Char(' '))) return Outcome::Stored;
    if (version <= intent.base + 1) return Outcome::NotStored;
    return Outcome::NotKnown;
}

change_log::Record recordFor(const Intent& intent, Outcome outcome, qint64 version) {
    change_log::Record r = intent.record;
    if (outcome == Outcome::NotKnown) {
        r.reported = QStringLiteral("cut short; whether the master took this list is not known: its list has moved "
                                    "on from version %1 to %2 since")
                         .arg(intent.base)
                         .arg(version);
    }
    return r;
}

bool appendOnce(const QString& logFile, const change_log::Record& record) {
    bool there = false;
    if (QFile::exists(logFile)) {
        try {
            for (const change_log::Record& r : change_log::read(logFile, record.when, record.what)) there |= sameRecord(r, record);
        } catch (...) {  // an unreadable log: the append below says why
        }
    }
    if (!there) {
        // Closed (and its lock given up) before the append, which takes the journal's lock itself.
        change_log::held::Journal journal(change_log::held::journalOf(logFile), false);
        if (journal.open()) {
            for (const change_log::Record& r : journal.read().records) there |= sameRecord(r, record);
        }
    }
    if (there) return true;
    return change_log::append(record) || change_log::heldInMemory() == 0;
}

Left::Left(const QString& logFile) {
    const QFileInfo log(logFile);
    const QString prefix = log.fileName() + kSuffix;
    for (const QString& entry : QDir(log.absolutePath()).entryList({prefix + QLatin1Char('*')}, QDir::Files)) {
        if (entry.endsWith(QStringLiteral(".damaged"))) continue;
        const QString fileName = log.absoluteDir().filePath(entry);
        const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0) continue;
        // Held by a write that is still running, or removed by one that just ended (it was
        // opened here before its removal): not to be settled.
        struct stat info {};
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &info) != 0 || info.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        if (entry.endsWith(kPartial)) {  // cut short while it was written: the master was not asked
            removeAndSync(fileName);
            ::close(fd);
            continue;
        }
        QFile file;
        QByteArray bytes;
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) bytes = file.readAll();
        const std::optional<Intent> intent = intentOf(bytes);
        if (!intent) {  // damaged on the disk: set aside under its name with ".damaged", and said
            ::rename(QFile::encodeName(fileName).constData(), QFile::encodeName(fileName + QStringLiteral(".damaged")).constData());
            ::close(fd);
            damaged_ << fileName + QStringLiteral(".damaged");
            continue;
        }
        intents_.push_back(*intent);
        files_.push_back(fileName);
        fds_.push_back(fd);
    }
}

Left::~Left() {
    for (const int fd : fds_) {
        if (fd >= 0) ::close(fd);
    }
}

void Left::settled(std::size_t i) {
    if (fds_[i] < 0) return;
    removeAndSync(files_[i]);
    ::close(fds_[i]);
    fds_[i] = -1;
}

}  // namespace master_write_intent
