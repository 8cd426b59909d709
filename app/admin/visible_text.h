#pragma once
// Text that tessaro-admin prints or stores, made safe to read: characters that a terminal acts
// on or that show nothing (C0 and C1 control characters, DEL, line and paragraph separators,
// bidirectional controls and the other format characters, zero-width and the other default
// ignorable characters) could clear a screen, hide a line, reorder what is shown or make one
// brand name look like another.
#include <QString>

namespace visible_text {

// Whether a character (a code point) is one of those.
bool isHidden(char32_t c);

// The text with each of those written as an escape, so that every line shows what it holds:
// "\t", "\n", "\r", "\xNN" below U+0100, "\u{NNNN}" above; a backslash is doubled, so that
// escapes and text never look alike.
QString escaped(const QString& text);
// One character so.
QString escaped(char32_t c);

}  // namespace visible_text
