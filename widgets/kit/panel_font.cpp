/*
 * Builds the panel's font, with 8 points standing in for a size of zero or less, and splits font
 * class strings into size and family.
 */
#include "widgets/kit/panel_font.h"

#include <QStringList>

QFont panelFont(float points, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("Lucida Sans Unicode"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(points > 0 ? points : 8.0);
    font.setBold(bold);
    // Touch panels have no pointer hover states worth hinting for; keep glyphs crisp.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// Splits "10.5 Arial" into 10.5 and "ARIAL". Where the leading digits and dots form no positive
// number, as in "1.2.3", the size keeps its default.
FontClassParts parseFontClass(const QString& fontClass) {
    FontClassParts parts;
    const QString text = fontClass.trimmed();
    int end = 0;
    while (end < text.size() && (text[end].isDigit() || text[end] == u'.')) ++end;
    bool ok = false;
    const double size = text.left(end).toDouble(&ok);
    if (ok && size > 0) parts.size = static_cast<float>(size);
    parts.family = text.mid(end).trimmed().toUpper();
    return parts;
}
