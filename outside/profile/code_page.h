#pragma once
// The 8-bit code page of the panel's INI files: Windows-1252 unless the installation sets
// another one. Every byte of Windows-1252 maps to one character and back (the five bytes that
// the code page leaves undefined map to U+0081 … U+009D, as Windows maps them), so a line
// decoded and encoded again is the same bytes.
#include <QByteArray>
#include <QString>

// Sets the code page by name: "Windows-1252" (also "cp1252"), "ISO-8859-1" (also "Latin1")
// or "UTF-8", without regard to letter case. Returns false, and keeps the current one, for
// any other name.
bool setProfileCodePage(const QString& name);
QString profileCodePage();

QString decodeProfileText(const QByteArray& bytes);
// Characters that the code page lacks become "?", as the system's conversion writes them.
QByteArray encodeProfileText(const QString& text);

// Splits 8-bit text into lines: a line ends at CR LF, a lone CR or a lone LF; the line ends
// are not part of the lines; a last line without a line end counts, an empty tail does not.
// A UTF-8 byte-order mark at the start is skipped.
template <typename OnLine>
void forEachProfileLine(const QByteArray& bytes, OnLine&& onLine) {
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    if (size >= 3 && static_cast<unsigned char>(data[0]) == 0xEF && static_cast<unsigned char>(data[1]) == 0xBB &&
        static_cast<unsigned char>(data[2]) == 0xBF) {
        i = 3;
    }
    while (i < size) {
        qsizetype end = i;
        while (end < size && data[end] != '\r' && data[end] != '\n') ++end;
        qsizetype next = end;
        if (end < size) next = (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') ? end + 2 : end + 1;
        onLine(i, end, next);  // line [i, end), line end [end, next)
        i = next;
    }
}
