#pragma once
// Character codes of the panel's ANSI code page, Windows-1252 (the code page of its INI
// files): what the keys' KeyPress events, the on-screen keyboard and the input line carry.
// 0 to 127 and 160 to 255 are Latin-1; 128 to 159 hold the euro sign, typographic quotes and
// the like; five codes there (129, 141, 143, 144, 157) are undefined.
#include <QChar>
#include <cstdint>

namespace ansi {

// The character of a code 1 to 255; a null QChar for 0, an undefined code or one outside.
QChar character(int code);
// The code of a character, 0 when the code page lacks it.
int16_t code(QChar c);

}  // namespace ansi
