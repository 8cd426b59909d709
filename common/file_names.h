#pragma once
// File names and the library's own name. The controls name files relative to the
// installation tree ("Parameter\Program.ini", "Standard\OK_1024.gif") and let the file service
// turn them into full names. Pictures by file name (HoleBild) are widgets/common/pictures.h.
#include <QString>

// The full name of the existing file Datei, or "" after the message "File '<full>' can not be
// loaded !" (missing, or a folder). A failing file service is reported; the result is then "".
QString HoleDateiNamen(const QString& Datei);

// The base name of the shared library that holds this code ("Tessaro"); "" if that fails.
QString HoleOCXNamen();
