#include "outside/profile/profile_file.h"

#include "outside/profile/code_page.h"
#include "outside/profile/file_bytes.h"
#include "outside/profile/file_replace.h"
#include "outside/profile/profile_lines.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <memory>
#include <optional>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

// Blanks are ASCII white space only (space, tab, LF, VT, FF, CR): a no-break space (0xA0 in
// the code page) is text. They are single bytes in every code page the files use, as are
// "[", "]", "=" and the quotes, so lines are taken apart on their bytes and only the names
// compared and the value returned are decoded.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

struct Range {
    qsizetype begin;
    qsizetype end;
};

Range trimmed(const QByteArray& bytes, qsizetype begin, qsizetype end) {
    while (begin < end && isBlank(bytes[begin])) ++begin;
    while (end > begin && isBlank(bytes[end - 1])) --end;
    return {begin, end};
}

// The first `c` in [begin, end), or -1. Searches stay within their line: a search to the end
// of the file for every line would make a long file without "=" cost its length squared.
qsizetype findIn(const QByteArray& bytes, char c, qsizetype begin, qsizetype end) {
    if (begin >= end) return -1;
    const void* hit = std::memchr(bytes.constData() + begin, c, static_cast<std::size_t>(end - begin));
    return hit ? static_cast<const char*>(hit) - bytes.constData() : -1;
}

// The name of a section header: "[name]" with blanks allowed before the "[", around the name
// and anything after the "]". A line without its "]" is no header.
std::optional<Range> headerName(const QByteArray& bytes, const ProfileLine& line) {
    const Range t = trimmed(bytes, line.start, line.end);
    if (t.begin >= t.end || bytes[t.begin] != '[') return std::nullopt;
    const qsizetype close = findIn(bytes, ']', t.begin, t.end);
    if (close < 0) return std::nullopt;
    return trimmed(bytes, t.begin + 1, close);
}

// The key of a line "key=value", blanks around it removed; a line without "=" is no key.
std::optional<Range> keyName(const QByteArray& bytes, const ProfileLine& line) {
    const qsizetype eq = findIn(bytes, '=', line.start, line.end);
    if (eq < 0) return std::nullopt;
    return trimmed(bytes, line.start, eq);
}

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

// Where the values of a settled file stand, so that a read of a long file costs two hash
// look-ups instead of a pass over its lines: for the first section of each name, the first key
// of each name and the range of its value. Names are compared on their ASCII bytes, lower-cased,
// which is what the matching of ASCII names does; a file with a section name, or a key name in
// a section that a look-up can reach, holding other bytes or a NUL is not indexed (`usable`
// false), and is read line by line as before. Kept with the file's kept bytes.
struct ProfileIndex {
    bool usable = true;
    QHash<QByteArray, QHash<QByteArray, Range>> sections;
};

bool plainName(const QByteArray& bytes, Range r) {
    for (qsizetype i = r.begin; i < r.end; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80 || b == 0) return false;
    }
    return true;
}

QByteArray lowered(const QByteArray& bytes, Range r) { return bytes.mid(r.begin, r.end - r.begin).toLower(); }

std::shared_ptr<const ProfileIndex> indexOf(const QByteArray& bytes) {
    auto index = std::make_shared<ProfileIndex>();
    ProfileLines lines(bytes);
    ProfileLine line{};
    QHash<QByteArray, Range>* section = nullptr;  // null outside a first section of its name
    while (lines.next(line)) {
        if (const auto header = headerName(bytes, line)) {
            if (!plainName(bytes, *header)) {
                index->usable = false;
                break;
            }
            const QByteArray name = lowered(bytes, *header);
            section = index->sections.contains(name) ? nullptr : &index->sections[name];
            continue;
        }
        if (!section) continue;
        const auto key = keyName(bytes, line);
        if (!key) continue;
        if (!plainName(bytes, *key)) {
            index->usable = false;
            break;
        }
        const QByteArray name = lowered(bytes, *key);
        if (!section->contains(name)) {
            const qsizetype eq = findIn(bytes, '=', line.start, line.end);
            section->insert(name, trimmed(bytes, eq + 1, line.end));
        }
    }
    if (!index->usable) index->sections.clear();
    return index;
}

// The asked name as the index holds names: trimmed as Name trims it, lower-cased ASCII bytes,
// made in one allocation; none for a name with other characters or a NUL, which the index
// cannot answer.
std::optional<QByteArray> indexName(const QString& name) {
    const QChar* chars = name.constData();
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && chars[begin].unicode() < 0x80 && isBlank(static_cast<char>(chars[begin].unicode()))) ++begin;
    while (end > begin && chars[end - 1].unicode() < 0x80 && isBlank(static_cast<char>(chars[end - 1].unicode()))) --end;
    QByteArray bytes(end - begin, Qt::Uninitialized);
    char* out = bytes.data();
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = chars[i].unicode();
        if (c >= 0x80 || c == 0) return std::nullopt;
        *out++ = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    return bytes;
}

// The value as findValue finds it, through the index.
std::optional<QString> indexedValue(const QByteArray& bytes, const ProfileIndex& index, const QByteArray& section,
                                    const QByteArray& key) {
    const auto s = index.sections.constFind(section);
    if (s == index.sections.constEnd()) return std::nullopt;
    const auto k = s->constFind(key);
    if (k == s->constEnd()) return std::nullopt;
    return decoded(bytes, *k);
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
        if (!derived) derived = derivedFrom(fileName, bytes, [&] { return FileDerived(indexOf(bytes)); });
        const auto index = std::static_pointer_cast<const ProfileIndex>(derived);
        std::optional<QByteArray> s;
        std::optional<QByteArray> k;
        if (index && index->usable) {
            s = indexName(section);
            k = indexName(key);
        }
        std::optional<QString> value;
        if (s && k) {
            value = indexedValue(bytes, *index, *s, *k);
        } else {
            value = findValue(bytes, Name(section), Name(key));
        }
        if (value) result = unquote(*value);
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
