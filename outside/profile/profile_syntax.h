#pragma once
// The parts of an INI line, taken apart on its bytes: what the line-by-line reading and the
// index of a settled file (profile_index.h) agree on. Blanks are ASCII white space only
// (space, tab, LF, VT, FF, CR): a no-break space (0xA0 in the code page) is text. They are
// single bytes in every code page the files use, as are "[", "]", "=" and the quotes, so
// lines are taken apart on their bytes and only the names compared and the value returned are
// decoded.
#include "outside/profile/profile_lines.h"

#include <QByteArray>

#include <cstring>
#include <optional>

namespace profile_syntax {

inline bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

struct Range {
    qsizetype begin;
    qsizetype end;
};

inline Range trimmed(const QByteArray& bytes, qsizetype begin, qsizetype end) {
    while (begin < end && isBlank(bytes[begin])) ++begin;
    while (end > begin && isBlank(bytes[end - 1])) --end;
    return {begin, end};
}

// The first `c` in [begin, end), or -1. Searches stay within their line: a search to the end
// of the file for every line would make a long file without "=" cost its length squared.
inline qsizetype findIn(const QByteArray& bytes, char c, qsizetype begin, qsizetype end) {
    if (begin >= end) return -1;
    const void* hit = std::memchr(bytes.constData() + begin, c, static_cast<std::size_t>(end - begin));
    return hit ? static_cast<const char*>(hit) - bytes.constData() : -1;
}

// The name of a section header: "[name]" with blanks allowed before the "[", around the name
// and anything after the "]". A line without its "]" is no header.
inline std::optional<Range> headerName(const QByteArray& bytes, const ProfileLine& line) {
    const Range t = trimmed(bytes, line.start, line.end);
    if (t.begin >= t.end || bytes[t.begin] != '[') return std::nullopt;
    const qsizetype close = findIn(bytes, ']', t.begin, t.end);
    if (close < 0) return std::nullopt;
    return trimmed(bytes, t.begin + 1, close);
}

// The key of a line "key=value", blanks around it removed; a line without "=" is no key.
inline std::optional<Range> keyName(const QByteArray& bytes, const ProfileLine& line) {
    const qsizetype eq = findIn(bytes, '=', line.start, line.end);
    if (eq < 0) return std::nullopt;
    return trimmed(bytes, line.start, eq);
}

// Whether a name is ASCII without NUL: the names that are matched on their bytes.
inline bool plainName(const QByteArray& bytes, Range r) {
    for (qsizetype i = r.begin; i < r.end; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80 || b == 0) return false;
    }
    return true;
}

}  // namespace profile_syntax
