#include "outside/profile/profile_file.h"

#include "outside/profile/code_page.h"
#include "outside/profile/file_bytes.h"
#include "outside/profile/file_replace.h"
#include "outside/profile/profile_index.h"
#include "outside/profile/profile_lines.h"
#include "outside/profile/profile_syntax.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <array>
#include <memory>
#include <optional>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

using namespace profile_syntax;

QString decoded(const QByteArray& bytes, Range r) { return decodeProfileText(bytes.mid(r.begin, r.end - r.begin)); }

// A section or key name that the caller asked for, compared without regard to letter case.
// ASCII names (nearly all of them) are compared on the bytes, others after decoding.
class Name {
public:
    explicit Name(const QString& name) {
        qsizetype begin = 0;
        qsizetype end = name.size();
        while (begin < end && name[begin].unicode() < 0x80 && isBlank(static_cast<char>(name[begin].unicode()))) ++begin;
        while (end > begin && name[end - 1].unicode() < 0x80 && isBlank(static_cast<char>(name[end - 1].unicode()))) --end;
        text_ = name.mid(begin, end - begin);
        ascii_ = true;
        for (QChar c : text_) ascii_ = ascii_ && c.unicode() < 0x80;
        if (ascii_) bytes_ = text_.toLatin1();
    }
    const QString& text() const { return text_; }
    bool matches(const QByteArray& bytes, Range r) const {
        const qsizetype size = r.end - r.begin;
        if (ascii_) {
            bool plain = true;
            for (qsizetype i = r.begin; i < r.end && plain; ++i) plain = static_cast<unsigned char>(bytes[i]) < 0x80;
            if (plain) return size == bytes_.size() && qstrnicmp(bytes.constData() + r.begin, bytes_.constData(), size) == 0;
        }
        return decoded(bytes, r).compare(text_, Qt::CaseInsensitive) == 0;
    }

private:
    QString text_;
    QByteArray bytes_;
    bool ascii_ = false;
};

// Where the wanted section and key stand in the file, for a write.
struct Profile {
    QByteArray bytes;
    std::optional<ProfileLine> header;   // the first header of the section
    std::optional<ProfileLine> key;      // the first line of the key in that section
    std::optional<ProfileLine> lastKey;  // the last key line of that section
};

Profile locate(QByteArray bytes, const Name& section, const Name& key) {
    Profile p;
    p.bytes = std::move(bytes);
    ProfileLines lines(p.bytes);
    ProfileLine line{};
    while (lines.next(line)) {
        const auto header = headerName(p.bytes, line);
        if (header) {
            if (p.header) break;  // only the first section of a name counts
            if (section.matches(p.bytes, *header)) p.header = line;
            continue;
        }
        if (!p.header) continue;
        const auto name = keyName(p.bytes, line);
        if (!name) continue;
        p.lastKey = line;
        if (!p.key && key.matches(p.bytes, *name)) p.key = line;
    }
    return p;
}

// The value of the first key of the name in the first section of the name, blanks around it
// removed; nothing when the section or the key is missing. Reading stops at the section's end.
std::optional<QString> findValue(const QByteArray& bytes, const Name& section, const Name& key) {
    ProfileLines lines(bytes);
    ProfileLine line{};
    bool inSection = false;
    while (lines.next(line)) {
        const auto header = headerName(bytes, line);
        if (header) {
            if (inSection) return std::nullopt;
            inSection = section.matches(bytes, *header);
            continue;
        }
        if (!inSection) continue;
        const auto name = keyName(bytes, line);
        if (name && key.matches(bytes, *name)) {
            const qsizetype eq = findIn(bytes, '=', line.start, line.end);
            return decoded(bytes, trimmed(bytes, eq + 1, line.end));
        }
    }
    return std::nullopt;
}

QString unquote(const QString& value) {
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first) {
            return value.mid(1, value.size() - 2);
        }
    }
    return value;
}

// The last answers this thread got from kept copies, by the names exactly as asked: the cyclic
// refresh asks the same key of the same settled file every 500 ms, and an answer stands as
// long as the kept copy (with its index) that gave it. An answer names its index by address
// and holds it weakly: an index that is gone (the file changed) answers nothing, and a new one
// at the same address is not the old one while the old one's weak reference has expired.
class KeptAnswers {
public:
    const std::optional<QString>* find(const FileDerived& index, const QString& section, const QString& key) const {
        for (const Answer& a : answers_) {
            if (a.index == index.get() && !a.alive.expired() && a.section == section && a.key == key) return &a.value;
        }
        return nullptr;
    }
    void keep(const FileDerived& index, const QString& section, const QString& key, const std::optional<QString>& value) {
        Answer& a = answers_[next_];
        next_ = (next_ + 1) % answers_.size();
        a = Answer{index.get(), index, section, key, value};
    }

private:
    struct Answer {
        const void* index = nullptr;
        std::weak_ptr<const void> alive;
        QString section;
        QString key;
        std::optional<QString> value;
    };
    std::array<Answer, 8> answers_;
    std::size_t next_ = 0;
};

KeptAnswers& keptAnswers() {
    thread_local KeptAnswers answers;
    return answers;
}

bool endsWithLineEnd(const QByteArray& bytes) {
    return bytes.isEmpty() || bytes == "\xEF\xBB\xBF" || bytes.endsWith('\r') || bytes.endsWith('\n');
}

}  // namespace

uint32_t GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                 QString& buffer, uint32_t size, const QString& fileName, const struct stat* seen) {
    std::optional<QString> result;
    QByteArray bytes;
    FileDerived derived;
    if (readFileBytes(fileName, bytes, false, &derived, seen) == FileRead::Ok) {
        // A kept copy gets its index on its first read; bytes that are not kept are read line
        // by line.
        if (!derived) derived = derivedFrom(fileName, bytes, [&] { return FileDerived(std::make_shared<const ProfileIndex>(bytes)); });
        if (const std::optional<QString>* answer = derived ? keptAnswers().find(derived, section, key) : nullptr) {
            result = *answer;
        } else {
            const auto index = std::static_pointer_cast<const ProfileIndex>(derived);
            std::optional<QString> value;
            std::optional<Range> at;
            if (index && index->find(section, key, at)) {
                if (at) value = decoded(bytes, *at);
            } else {
                value = findValue(bytes, Name(section), Name(key));
            }
            if (value) result = unquote(*value);
            if (derived) keptAnswers().keep(derived, section, key, result);
        }
    }
    if (!result) {
        qsizetype kept = defaultValue.size();
        while (kept > 0 && defaultValue[kept - 1] == QLatin1Char(' ')) --kept;
        result = defaultValue.left(kept);
    }
    if (size == 0) {
        buffer.clear();
        return 0;
    }
    if (static_cast<uint32_t>(result->size()) > size - 1) result->truncate(static_cast<qsizetype>(size - 1));
    buffer = std::move(*result);
    return static_cast<uint32_t>(buffer.size());
}

namespace {
thread_local int lastWriteError = 0;
}  // namespace

int32_t WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                                  const QString& fileName) {
    lastWriteError = 0;
    // A line end inside a name or value would write lines of its own into the file.
    for (const QString* text : {&section, &key, &value}) {
        if (text->contains(QLatin1Char('\r')) || text->contains(QLatin1Char('\n'))) {
            lastWriteError = EINVAL;
            return 0;
        }
    }
    QByteArray bytes;
    // A write starts from the file on disk, never from a kept copy.
    errno = 0;
    const FileRead read = readFileBytes(fileName, bytes, true);
    if (read == FileRead::Failed) {
        lastWriteError = QFileInfo(fileName).isDir() ? EISDIR : errno != 0 ? errno : EIO;
        return 0;
    }
    if (read == FileRead::Ok && ::access(QFile::encodeName(fileName).constData(), W_OK) != 0) {
        lastWriteError = errno;
        return 0;
    }

    const Name sectionName(section);
    const Name keyName(key);
    Profile p = locate(std::move(bytes), sectionName, keyName);
    const QByteArray crlf("\r\n");
    if (p.key) {
        // Only this line changes: the key keeps its spelling, the value is the new one.
        const ProfileLine line = *p.key;
        const qsizetype eq = findIn(p.bytes, '=', line.start, line.end);
        const QByteArray name = p.bytes.mid(line.start, eq - line.start).trimmed();
        p.bytes.replace(line.start, line.end - line.start, name + '=' + encodeProfileText(value));
    } else {
        const QByteArray entry = encodeProfileText(keyName.text() + QLatin1Char('=') + value) + crlf;
        if (p.header) {
            const ProfileLine after = p.lastKey.value_or(*p.header);
            const QByteArray lead = after.next == after.end ? crlf : QByteArray();
            p.bytes.insert(after.next, lead + entry);
        } else {
            if (!endsWithLineEnd(p.bytes)) p.bytes.append(crlf);
            p.bytes.append(encodeProfileText(QLatin1Char('[') + sectionName.text() + QLatin1Char(']')) + crlf + entry);
        }
    }

    const bool written = replaceFileBytes(fileName, p.bytes, &lastWriteError);
    forgetFileBytes(fileName);
    return written ? 1 : 0;
}

int lastProfileWriteError() { return lastWriteError; }
