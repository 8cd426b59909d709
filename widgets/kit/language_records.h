#pragma once
// The language table's file format below the texts: the file's bytes as text, and the text as
// records of cells, the way a spreadsheet writes tab-separated text. See docs/kit.md.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace tessaro::language {

// The file's bytes as text. UTF-8 as the table is written; a byte-order mark of UTF-16 (a
// spreadsheet's "Unicode text") is read as such. Bytes that are not valid UTF-8 come from a
// spreadsheet's "Text" in its ANSI character set and are read as Windows-1252; `ansi` then
// says so, for the table's one message.
QString decodeTable(const QByteArray& bytes, bool* ansi = nullptr);

struct Record {
    QStringList cells;
    bool comment = false;  // a line whose first cell starts with '#' (quoted or not)
};

// The records of the text. Line ends are LF, CR LF or a lone CR. A cell is quoted only when it
// starts with a double quote and its closing quote (the first one that is not doubled) ends
// the cell, before a tab, a line end or the end of the text; inside, "" stands for one quote
// and tabs and line breaks belong to the text. Every other cell is taken as it stands, up to
// its tab or line end, so that a stray quote never reaches into the lines after it. A comment
// line keeps its tabs and quotes; the records after it are read as usual.
std::vector<Record> readRecords(const QString& text);

}  // namespace tessaro::language
