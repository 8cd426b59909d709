/*
 * Builds the topics of a line from names and reads them back. Going out, each free name passes
 * through encodeLevel before join puts the levels behind the root; coming in, readTopic cuts off
 * the root, splits at "/" and only then decodes the name. That order matters, because an escaped
 * "/" must not count as a separator. A topic that does not fit ends as kind None rather than as a
 * Failure.
 */
#include "outside/mqtt/topics.h"

#include "values/failure.h"

#include <QList>
#include <QStringDecoder>

namespace plant_link {

namespace {

// "%" is in the set so that decoding is unambiguous: a name "A%2F" goes out as "A%252F" and comes
// back unchanged.
bool escaped(unsigned char c) { return c == '%' || c == '/' || c == '+' || c == '#' || c < 0x20 || c == 0x7f; }

// Takes lower-case digits too, although encodeLevel writes upper case; -1 marks a character that
// is no hex digit.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Adds the levels as they are, so a caller must have encoded free names already. The views may
// point at temporaries, which live until the call is over.
QByteArray join(const QByteArray& root, std::initializer_list<QByteArrayView> levels) {
    QByteArray t = root;
    for (QByteArrayView l : levels) {
        t += '/';
        t += l;
    }
    return t;
}

}  // namespace

// Characters that MQTT does not allow in a topic although they are valid UTF-8: the C1
// control characters and the non-characters (the broker's library refuses such a topic).
bool refusedInTopic(char32_t c) {
    // The mask drops the lowest bit and the plane, so the last two code points of every plane
    // match: 0x1FFFF & 0xfffe gives 0xfffe.
    return (c >= 0x80 && c <= 0x9f) || (c >= 0xfdd0 && c <= 0xfdef) || (c & 0xfffe) == 0xfffe;
}

QByteArray encodeLevel(const QString& name) {
    static const char hex[] = "0123456789ABCDEF";
    const auto escape = [&](QByteArray& out, unsigned char c) {
        out += '%';
        out += hex[c >> 4];
        out += hex[c & 15];
    };
    QByteArray out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A character beyond U+FFFF takes two QChars; they are converted together, as half a pair
        // has no UTF-8 form.
        const bool pair = name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(name[i], name[i + 1]) : name[i].unicode();
        const QByteArray bytes = QStringView(name).mid(i, pair ? 2 : 1).toUtf8();
        if (pair) ++i;
        for (const char ch : bytes) {
            const auto b = static_cast<unsigned char>(ch);
            // The first test is for a byte, the second for the whole character, so all bytes of a
            // refused one are escaped: U+0085 becomes "%C2%85", while "é" stays as its two plain
            // bytes.
            if (escaped(b) || refusedInTopic(c))
                escape(out, b);
            else
                out += ch;
        }
    }
    return out;
}

bool decodeLevel(QByteArrayView level, QString& name) {
    QByteArray bytes;
    for (qsizetype i = 0; i < level.size(); ++i) {
        if (level[i] != '%') {
            bytes += level[i];
            continue;
        }
        // Two digits must follow: "%4" ends too early and is refused, "%41" just fits.
        if (i + 2 >= level.size()) return false;
        const int hi = hexValue(level[i + 1]);
        const int lo = hexValue(level[i + 2]);
        if (hi < 0 || lo < 0) return false;
        // Bytes are gathered first and decoded together at the end, because one character may be
        // spread over several escapes.
        bytes += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    // The BOM kept: QString::fromUtf8 drops one at the start, and a name that starts with
    // U+FEFF would then read as another name.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    name = utf8(bytes);
    // An empty level names nothing. `name` has been overwritten by then, so callers must go by the
    // result.
    return !name.isEmpty();
}

QByteArray Topics::stateVariable(const QString& name) const { return join(root, {"state", "var", encodeLevel(name)}); }

QByteArray Topics::stateCell(const QString& sheetKey, CellRef cell) const {
    return join(root, {"state", "cell", encodeLevel(sheetKey), cellName(cell).toUtf8()});
}

QByteArray Topics::commandVariable(const QString& name) const { return join(root, {"cmd", "var", encodeLevel(name)}); }

QByteArray Topics::commandSheet(const QString& sheetKey) const { return join(root, {"cmd", "cell", encodeLevel(sheetKey)}); }

QByteArray Topics::sync(const QString& client) const { return join(root, {"sync", encodeLevel(client)}); }

QByteArray Topics::stateFilter() const { return join(root, {"state", "#"}); }

QByteArray Topics::commandFilter() const { return join(root, {"cmd", "#"}); }

TopicName readTopic(const Topics& topics, QByteArrayView topic) {
    TopicName result;
    // The "/" after the root keeps "plant/line10/state" from being read under the root
    // "plant/line1". The size test comes before it so that the index stays in range.
    if (!topic.startsWith(topics.root) || topic.size() <= topics.root.size() || topic[topics.root.size()] != '/')
        return result;
    const QList<QByteArray> levels = topic.sliced(topics.root.size() + 1).toByteArray().split('/');
    const auto named = [&](TopicName::Kind kind, QByteArrayView level) {
        // The kind is set only after a good decode, so a bad escape leaves None.
        if (decodeLevel(level, result.name)) result.kind = kind;
        return result;
    };
    if (levels.size() == 3 && levels[0] == "state" && levels[1] == "var") return named(TopicName::Kind::StateVariable, levels[2]);
    if (levels.size() == 3 && levels[0] == "cmd" && levels[1] == "var") return named(TopicName::Kind::CommandVariable, levels[2]);
    if (levels.size() == 3 && levels[0] == "cmd" && levels[1] == "cell") {
        named(TopicName::Kind::CommandSheet, levels[2]);
        // Sheet keys are lower case in this scheme, so any spelling leads to the same sheet;
        // variable names keep their case.
        if (result.kind != TopicName::Kind::None) result.name = result.name.toLower();
        return result;
    }
    if (levels.size() == 2 && levels[0] == "sync") return named(TopicName::Kind::Sync, levels[1]);
    if (levels.size() == 4 && levels[0] == "state" && levels[1] == "cell") {
        QString sheet;
        if (!decodeLevel(levels[2], sheet)) return result;
        try {
            result.cell = parseCell(QString::fromUtf8(levels[3]));
        } catch (const Failure&) {
            return result;
        }
        // Name and kind are filled in only once both sheet and cell have been read.
        result.name = sheet.toLower();
        result.kind = TopicName::Kind::StateCell;
    }
    return result;
}

}  // namespace plant_link
