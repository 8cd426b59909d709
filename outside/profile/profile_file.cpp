#include "outside/profile/profile_file.h"

#include "outside/profile/code_page.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>
#include <vector>

namespace {

bool isBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || (u >= '\t' && u <= '\r');  // space, tab, LF, VT, FF, CR
}

// Blanks are ASCII white space only: a no-break space (0xA0 in the code page) is text.
QString trimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

struct Line {
    qsizetype start;  // first byte of the line
    qsizetype end;    // first byte of its line end (or of the file's end)
    qsizetype next;   // first byte after its line end
    QString text;     // decoded
};

// The file's lines and where the wanted section and key stand in them.
struct Profile {
    QByteArray bytes;
    std::vector<Line> lines;
    std::optional<std::size_t> header;   // the first header of the section
    std::size_t sectionEnd = 0;          // first line after the section
    std::optional<std::size_t> key;      // the first line of the key in that section
    std::optional<std::size_t> lastKey;  // the last key line of that section
};

std::optional<QString> headerName(const QString& text) {
    const QString t = trimBlanks(text);
    if (!t.startsWith(QLatin1Char('['))) return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0) return std::nullopt;
    return trimBlanks(t.mid(1, close - 1));
}

std::optional<QString> keyName(const QString& text) {
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq < 0) return std::nullopt;
    return trimBlanks(text.left(eq));
}

Profile parse(QByteArray bytes, const QString& section, const QString& key) {
    Profile p;
    p.bytes = std::move(bytes);
    forEachProfileLine(p.bytes, [&](qsizetype start, qsizetype end, qsizetype next) {
        p.lines.push_back({start, end, next, decodeProfileText(p.bytes.mid(start, end - start))});
    });
    const QString wantedSection = trimBlanks(section);
    const QString wantedKey = trimBlanks(key);
    for (std::size_t i = 0; i < p.lines.size(); ++i) {
        const auto name = headerName(p.lines[i].text);
        if (!name) continue;
        if (p.header) {
            p.sectionEnd = i;
            return p;
        }
        if (name->compare(wantedSection, Qt::CaseInsensitive) == 0) p.header = i;
        if (p.header) {
            for (std::size_t k = i + 1; k < p.lines.size() && !headerName(p.lines[k].text); ++k) {
                const auto keyText = keyName(p.lines[k].text);
                if (!keyText) continue;
                p.lastKey = k;
                if (!p.key && keyText->compare(wantedKey, Qt::CaseInsensitive) == 0) p.key = k;
            }
        }
    }
    p.sectionEnd = p.lines.size();
    return p;
}

enum class Read { Ok, Missing, Failed };

Read readBytes(const QString& fileName, QByteArray& bytes) {
    QFile file(fileName);
    if (!file.exists()) return Read::Missing;
    if (QFileInfo(fileName).isDir() || !file.open(QIODevice::ReadOnly)) return Read::Failed;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError ? Read::Ok : Read::Failed;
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
                                 QString& buffer, uint32_t size, const QString& fileName) {
    QString result = defaultValue;
    while (result.endsWith(QLatin1Char(' '))) result.chop(1);
    QByteArray bytes;
    if (readBytes(fileName, bytes) == Read::Ok) {
        const Profile p = parse(std::move(bytes), section, key);
        if (p.key) {
            const QString& text = p.lines[*p.key].text;
            result = unquote(trimBlanks(text.mid(text.indexOf(QLatin1Char('=')) + 1)));
        }
    }
    if (size == 0) {
        buffer.clear();
        return 0;
    }
    if (static_cast<uint32_t>(result.size()) > size - 1) result.truncate(static_cast<qsizetype>(size - 1));
    buffer = result;
    return static_cast<uint32_t>(result.size());
}

int32_t WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                                  const QString& fileName) {
    // A line end inside a name or value would write lines of its own into the file.
    for (const QString* text : {&section, &key, &value}) {
        if (text->contains(QLatin1Char('\r')) || text->contains(QLatin1Char('\n'))) return 0;
    }
    QByteArray bytes;
    const Read read = readBytes(fileName, bytes);
    if (read == Read::Failed) return 0;
    if (read == Read::Ok && !QFileInfo(fileName).isWritable()) return 0;

    Profile p = parse(std::move(bytes), section, key);
    const QByteArray crlf("\r\n");
    if (p.key) {
        // Only this line changes: the key keeps its spelling, the value is the new one.
        const Line& line = p.lines[*p.key];
        const QString name = *keyName(line.text);
        p.bytes.replace(line.start, line.end - line.start, encodeProfileText(name + QLatin1Char('=') + value));
    } else {
        const QByteArray entry = encodeProfileText(trimBlanks(key) + QLatin1Char('=') + value) + crlf;
        if (p.header) {
            const Line& after = p.lines[p.lastKey.value_or(*p.header)];
            const QByteArray lead = after.next == after.end ? crlf : QByteArray();
            p.bytes.insert(after.next, lead + entry);
        } else {
            if (!endsWithLineEnd(p.bytes)) p.bytes.append(crlf);
            p.bytes.append(encodeProfileText(QLatin1Char('[') + trimBlanks(section) + QLatin1Char(']')) + crlf + entry);
        }
    }

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) return 0;
    if (file.write(p.bytes) != p.bytes.size()) {
        file.cancelWriting();
        return 0;
    }
    return file.commit() ? 1 : 0;
}
