#pragma once
// CSV files as spreadsheets open and save them: a header line, fields separated by ";", ","
// or a tab, a field in double quotes where it holds a separator, a quote or a line break
// (a quote inside doubled). Written as UTF-8 with a byte-order mark and CR LF line ends, which
// spreadsheets on Windows open with umlauts and Arabic intact; read as UTF-8, or as
// Windows-1252 where the bytes are not UTF-8 (a file that a Windows spreadsheet saved "as CSV").
#include <QByteArray>
#include <QString>
#include <QStringList>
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

struct Row {
    int line = 0;  // 1-based line of the file where the row starts
    QStringList fields;
};

struct Table {
    bool utf8 = true;  // false: the file was read as Windows-1252
    QChar separator = kSeparator;
    std::vector<Row> rows;  // the header line first; lines that hold nothing are left out
};

// Reads a file's bytes. The separator is the first of ";", "," and tab that stands outside
// quotes in the first line (";" when none does). Nothing when a quoted field is not closed;
// `why` then names the line.
std::optional<Table> parse(const QByteArray& bytes, QString& why);

}  // namespace csv
