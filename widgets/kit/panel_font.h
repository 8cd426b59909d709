#pragma once
// The panel's fonts. The design font is Lucida Sans Unicode; where it is missing (Linux),
// DejaVu Sans stands in: it has Latin, the umlauts and Arabic.
#include <QFont>
#include <QString>

// The font of a label or field: the design family with its fallback, in points.
QFont panelFont(float points, bool bold = true);

// A "FontClass" text such as "12LSU": the leading number is the size in points, the letters
// after it name the family ("LSU" Lucida Sans Unicode, "MSS" MS Sans Serif). A text without
// a leading number gives 0 (no size).
struct FontClassParts {
    float size = 0;
    QString family;  // the letters after the size, upper-cased
};
FontClassParts parseFontClass(const QString& fontClass);
