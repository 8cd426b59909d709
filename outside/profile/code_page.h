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
// Windows-1252 whatever the current code page (files that a Windows spreadsheet saved).
QString decodeWindows1252(const QByteArray& bytes);
// Characters that the code page lacks become "?", as the system's conversion writes them.
QByteArray encodeProfileText(const QString& text);
