#include "widgets/kit/language_records.h"

#include "outside/profile/code_page.h"

#include <QStringDecoder>

#include <algorithm>

namespace tessaro::language {
namespace {

// Lone CRs and CR LF pairs become LF, so that the reader knows one line end.
QString withLineFeeds(const QString& text) {
    if (!text.contains(u'\r')) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            out += u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Where each quoted cell closes. Quotes come in runs; inside a quoted cell a pair of quotes is
// one quote of the text, so the closing quote is the last quote of the first run of odd
// length after the opening one (the opening quote's own run counts without it). The odd runs
// are listed once, so that finding a close is a lookup even in a file of unclosed quotes.
class QuoteRuns {
public:
    explicit QuoteRuns(const QString& text) : text_(text) {
        for (qsizetype i = 0; i < text.size();) {
            if (text[i] != u'"') { ++i; continue; }
            qsizetype end = i;
            while (end + 1 < text.size() && text[end + 1] == u'"') ++end;
            if ((end - i + 1) % 2 == 1) oddRunEnds_.push_back(end);
            i = end + 1;
        }
    }

    // The closing quote of a cell that opens at `open`, or -1 when none follows.
    qsizetype closeOf(qsizetype open) const {
        qsizetype end = open;
        while (end + 1 < text_.size() && text_[end + 1] == u'"') ++end;
        if ((end - open) % 2 == 1) return end;  // the rest of its own run is odd
        const auto next = std::upper_bound(oddRunEnds_.begin(), oddRunEnds_.end(), end);
        return next == oddRunEnds_.end() ? -1 : *next;
    }

private:
    const QString& text_;
    std::vector<qsizetype> oddRunEnds_;
};

}  // namespace

QString decodeTable(const QByteArray& bytes, bool* ansi) {
    if (ansi) *ansi = false;
    const bool littleEndian = bytes.startsWith("\xff\xfe");
    QString text;
    if (littleEndian || bytes.startsWith("\xfe\xff")) {
        QStringDecoder decoder(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        text = decoder(bytes);
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8(bytes);
        if (utf8.hasError()) {
            text = decodeWindows1252(bytes);
            if (ansi) *ansi = true;
        }
    }
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);  // the byte-order mark
    return text;
}

std::vector<Record> readRecords(const QString& source) {
    const QString content = withLineFeeds(source);
    const QuoteRuns quotes(content);
    std::vector<Record> out;
    const qsizetype n = content.size();
    qsizetype i = 0;
    while (i < n) {
        Record record;
        bool lineEnded = false;
        while (!lineEnded) {
            const bool firstCell = record.cells.isEmpty();
            QString cell;
            bool quoted = false;
            if (i < n && content[i] == u'"') {
                const qsizetype close = quotes.closeOf(i);
                if (close > i && (close + 1 == n || content[close + 1] == u'\t' || content[close + 1] == u'\n')) {
                    cell = content.mid(i + 1, close - i - 1);
                    cell.replace(QStringLiteral("\"\""), QStringLiteral("\""));
                    i = close + 1;
                    quoted = true;
                }
            }
            if (quoted && firstCell && cell.startsWith(u'#')) record.comment = true;
            if (!quoted) {
                const bool comment = firstCell && i < n && content[i] == u'#';
                if (comment) record.comment = true;
                // A comment's own line is its one cell, tabs and quotes included.
                qsizetype end = i;
                while (end < n && content[end] != u'\n' && (comment || content[end] != u'\t')) ++end;
                cell = content.mid(i, end - i);
                i = end;
            }
            if (record.comment && quoted) {
                // The padding that a spreadsheet put after a quoted comment is not read.
                while (i < n && content[i] != u'\n') ++i;
            }
            record.cells << cell;
            if (i >= n || content[i] == u'\n') lineEnded = true;
            ++i;  // past the tab or the line end
        }
        out.push_back(std::move(record));
    }
    return out;
}

}  // namespace tessaro::language
