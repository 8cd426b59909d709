#pragma once
// The lines of the INI line image, kept as the file's bytes: OpenIni finds the line ends once,
// and a line is decoded from the profile code page only when it is looked at (most of the
// file's lines are never looked at by a handful of look-ups). The look-ups of the image
// (ini_image.h) compare ASCII lines on their bytes and decode only lines that hold other bytes.
//
// Lines end at CR LF, a lone CR or a lone LF (not part of the line); a last line without a
// line end counts, an empty tail does not; a UTF-8 byte-order mark at the start is skipped.
#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

class IniLines {
public:
    static constexpr int capacity = 5000;

    // Takes the file's bytes and finds its lines. A file of more than `capacity` lines raises
    // "Subscript out of range" (9), as storing line 5001 would; the lines held are then none.
    void load(QByteArray bytes);
    // No lines; the bytes' memory is kept for the next file.
    void clear();

    int count() const { return static_cast<int>(spans_.size()); }

    // Line i (1 to count) decoded, kept decoded for further look-ups (the copy returned shares
    // the kept text). Element 0 and the elements after the last line hold nothing; an index
    // outside 0 to 5000 raises "Subscript out of range" (9), as the image's array does.
    QString operator()(long long i);

    // The bytes of line i (1 to count), without its line end.
    const char* data(int i) const { return bytes_.constData() + spans_[static_cast<std::size_t>(i - 1)].start; }
    int size(int i) const {
        const Span& s = spans_[static_cast<std::size_t>(i - 1)];
        return static_cast<int>(s.end - s.start);
    }

    // The lines whose first character is "[" (their numbers, ascending), and whether each is
    // all ASCII: the only lines that can be a section header or end a section.
    struct Bracket {
        int line;
        bool ascii;
    };
    const std::vector<Bracket>& bracketLines() const { return brackets_; }

private:
    struct Span {
        int32_t start;
        int32_t end;
    };
    QByteArray bytes_;
    std::vector<Span> spans_;
    std::vector<Bracket> brackets_;
    QHash<int, QString> decoded_;  // the lines decoded so far, by number
};
