#pragma once
// CSV files as spreadsheets open and save them: a header line, fields separated by ";", ","
// or a tab, a field in double quotes where it holds a separator, a quote or a line break
// (a quote inside doubled). Written as UTF-8 with a byte-order mark and CR LF line ends, which
// spreadsheets on Windows open with umlauts and Arabic intact; read as UTF-8, or as
// Windows-1252 where the bytes are not UTF-8 (a file that a Windows spreadsheet saved "as CSV").
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QIODevice>
#include <QStringDecoder>
#include <memory>
#include <optional>
#include <vector>

namespace csv {

inline constexpr QChar kSeparator = QLatin1Char(';');

// A spreadsheet runs a field that begins with "=", "+", "-", "@", a tab or a carriage return
// as a formula. Written, such a field gets a leading "'" (which spreadsheets show as text and
// drop when they save); read, one leading "'" before such a field is removed again. Fields that
// already begin with "'" before one of those characters get one more, so that every text
// comes back as it was written.
QString guardFormula(const QString& field);
QString unguardFormula(const QString& field);

// One line (without its line end) with fields quoted where needed and guarded.
QString line(const QStringList& fields, QChar separator = kSeparator);
// A whole file: byte-order mark, then each line with CR LF.
QByteArray document(const std::vector<QStringList>& lines, QChar separator = kSeparator);

// What a row keeps of a field, so that a file of any size is read in bounded memory: the
// first kKeptLength characters of each field (and its full length), the first kKeptFields
// fields (and their number). A field longer than that is refused by every reader anyway.
inline constexpr qsizetype kKeptLength = 256;
inline constexpr int kKeptFields = 64;

struct Row {
    int line = 0;  // 1-based line of the file where the row starts
    QStringList fields;        // at most kKeptFields, each at most kKeptLength characters
    QList<qsizetype> lengths;  // the full length of each kept field
    int fieldCount = 0;        // the number of fields in the row
};

// Reads a file one row at a time. The device is read twice: once to tell UTF-8 from
// Windows-1252, once for the rows (a device that cannot seek, standard input say, is copied to
// a temporary file first). The separator is the first of ";", "," and tab that stands outside
// quotes in the first line (";" when none does).
class Reader {
public:
    explicit Reader(QIODevice& device);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool utf8() const { return utf8_; }
    QChar separator() const { return separator_; }
    // The next row that holds something (a blank line, or one of separators only, is none).
    // False at the end of the file, and at a fault of the file's form (a quoted field that is
    // not closed, text after a closing quote, a device that cannot be read): error() then
    // names it and its line.
    bool next(Row& row);
    const QString& error() const { return error_; }

private:
    bool fill();  // decodes the next block into text_; false at the end
    bool rewind();

    QIODevice* device_;
    std::unique_ptr<QIODevice> copy_;
    bool utf8_ = true;
    QChar separator_ = kSeparator;
    std::unique_ptr<QStringDecoder> decoder_;
    QString text_;
    qsizetype pos_ = 0;
    bool atEnd_ = false;
    bool failed_ = false;
    int lineNumber_ = 1;
    QString error_;
};

struct Table {
    bool utf8 = true;  // false: the file was read as Windows-1252
    QChar separator = kSeparator;
    std::vector<Row> rows;  // the header line first; lines that hold nothing are left out
};

// A whole file's bytes read with Reader. Nothing at a fault of the file's form; `why` then
// names it and its line.
std::optional<Table> parse(const QByteArray& bytes, QString& why);

}  // namespace csv
