#pragma once
// The lines of an INI file's bytes, for the line image and the profile-file functions alike:
// a line ends at CR LF, a lone CR or a lone LF, and the line ends are not part of the lines;
// a last line without a line end counts, an empty tail does not. A UTF-8 byte-order mark at
// the start is skipped.
#include <QByteArray>

struct ProfileLine {
    qsizetype start;  // first byte of the line
    qsizetype end;    // first byte of its line end (or of the file's end)
    qsizetype next;   // first byte after its line end
};

class ProfileLines {
public:
    // `bytes` must outlive the reader.
    explicit ProfileLines(const QByteArray& bytes) : bytes_(bytes) {
        if (bytes.startsWith("\xEF\xBB\xBF")) pos_ = 3;
    }

    // The next line, or false at the end of the bytes.
    bool next(ProfileLine& line) {
        const qsizetype size = bytes_.size();
        if (pos_ >= size) return false;
        const char* data = bytes_.constData();
        qsizetype end = pos_;
        while (end < size && data[end] != '\r' && data[end] != '\n') ++end;
        qsizetype after = end;
        if (end < size) after = (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') ? end + 2 : end + 1;
        line = {pos_, end, after};
        pos_ = after;
        return true;
    }

private:
    const QByteArray& bytes_;
    qsizetype pos_ = 0;
};
