#pragma once
// The INI line image: OpenIni reads a whole INI file into memory once, InputIniString and
// InputIniBoolean look entries up in it with the library's own rules (FindeIniEintrag), and
// CloseIni ends it. The image is module-wide, shared by all controls; a caller runs OpenIni,
// its look-ups and CloseIni as one sequence within one procedure.
//
// Matching rules of the image (unlike the profile functions): texts are compared upper-cased
// and nothing is trimmed. A header line must be exactly "[" + section + "]"; an entry line
// must begin with entry + "=", and the value is the rest of the line as it stands.
// Lines end at CR, CR LF or a lone LF; a UTF-8 byte-order mark at the start is skipped; the
// file is decoded in the profile code page (outside/profile/code_page.h).
#include "settings/ini_lines.h"

#include <QString>
#include <cstdint>

// The lines of the open file: line 1 is element 1, element 0 is never used. Lines beyond
// IniZeilenAnzahl are never consulted. The lines are kept as bytes and decoded when looked at
// (settings/ini_lines.h).
extern IniLines IniZeilen;
extern int16_t IniZeilenAnzahl;  // lines held, 0 to 5000
extern bool IniOffen;            // an image is open
extern QString IniDatei;         // full name of the file the last OpenIni worked on (messages)

// Reads `Datei` (resolved through the file service when PfadHolen) into the image. True when
// this call read the file; False when an image was already open (nothing read, no lines held
// any more) or the file could not be opened (message "File '…' not found" when Meldung; the
// image then counts as open, with no lines).
// The reading itself is untrapped: a file of more than 5000 lines raises "Subscript out of
// range" (9) to the caller, whose step reports it; IniZeilenAnzahl then stays 0 and IniOffen
// keeps its earlier value.
bool OpenIni(QString Datei, bool PfadHolen, bool Meldung);
void CloseIni();

// The value of the entry, or "" (message "Section […] or Entry '…' in file '…' not found"
// when Meldung).
QString FindeIniEintrag(QString Sektion, QString Eintrag, bool Meldung);
QString InputIniString(QString Sektion, QString Eintrag, bool Meldung);
// True exactly when the value, upper-cased, is "TRUE".
bool InputIniBoolean(QString Sektion, QString Eintrag, bool Meldung);

// Back to the state at loading of the library: closed, no lines, no file name (tests).
void resetIniImage();
