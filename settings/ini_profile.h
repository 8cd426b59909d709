#pragma once
// Single-entry access to INI files through the profile-file functions
// (outside/profile/profile_file.h): each call reads or writes the file as it is on disk now.
// File names are resolved through the file service when PfadHolen is True, else used as given.
#include "values/variant.h"

#include <QString>

// The entry's value (blanks around it removed, quotes dropped, at most 254 characters), or ""
// for a missing file, section or entry; then, when Meldung, the message
// "File '<Datei as passed>' or Section [<Sektion>] or Entry '<Eintrag>' not found".
QString LoadIniString(QString Sektion, QString Eintrag, QString Datei, bool PfadHolen, bool Meldung);

// True exactly when the value, upper-cased, is "TRUE". When Meldung, a value that is neither
// TRUE nor FALSE (or missing) gives the message of LoadIniString.
bool LoadIniBoolean(QString Sektion, QString Eintrag, QString Datei, bool PfadHolen, bool Meldung);

// Writes the value as text: numbers in plain decimal ("5", "-1.5", "." as separator),
// Booleans "true"/"false", Strings themselves, all with blanks around removed. Returns a
// Variant holding a 16-bit Integer: non-zero when written, 0 when not.
// Any other type (empty, null, array, object …) shows "Ini Save:  wrong data type" and
// writes nothing (result 0), so that a wrong call never blanks a stored value.
Variant SaveIni(Variant Wert, QString Sektion, QString Eintrag, QString Datei, bool PfadHolen);
