#pragma once
// File names, the library's own name and pictures. The controls name files relative to the
// installation tree ("Parameter\Program.ini", "Standard\OK_1024.gif") and let the file service
// turn them into full names.
#if defined(TESSARO_CORE_ONLY)
class QPixmap;  // the core of the command-line programs loads no pictures
#else
#include <QPixmap>
#endif
#include <QString>

// The full name of the existing file Datei, or "" after the message "File '<full>' can not be
// loaded !" (missing, or a folder). A failing file service is reported; the result is then "".
QString HoleDateiNamen(const QString& Datei);

// The base name of the shared library that holds this code ("Tessaro"); "" if that fails.
QString HoleOCXNamen();

// The picture in the file Datei, or a null pixmap after the message "Picture '<full>' can not
// be loaded !". Makes no error report, even when it fails.
QPixmap HoleBild(const QString& Datei);
