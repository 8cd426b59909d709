/*
 * Builds a printable form of a text in which hidden characters stand as escapes. The string
 * overload goes through the text and joins what the single-character overload returns for each
 * code point; that one asks isHidden whether an escape is needed.
 */
#include "app/admin/visible_text.h"

#include <QChar>
#include <QList>

namespace visible_text {

bool isHidden(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Other_Control:        // C0, DEL, C1
    case QChar::Other_Format:         // bidirectional controls, zero-width characters, BOM, tags
    case QChar::Other_Surrogate:      // half of a pair, alone
    case QChar::Separator_Line:       // U+2028
    case QChar::Separator_Paragraph:  // U+2029
        return true;
    default: break;
    }
    // Default ignorable characters of other categories: they show nothing either.
    return c == 0x034F || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 || (c >= 0x180B && c <= 0x180F) ||
           c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFFA0 || (c >= 0xE0000 && c <= 0xE0FFF);
}

QString escaped(char32_t c) {
    switch (c) {
    case U'\\': return QStringLiteral("\\\\");
    case U'\t': return QStringLiteral("\\t");
    case U'\n': return QStringLiteral("\\n");
    case U'\r': return QStringLiteral("\\r");
    default: break;
    }
    if (!isHidden(c)) return QStringView(QChar::fromUcs4(c)).toString();
    if (c < 0x100) return QLatin1String("\\x") + QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(2, u'0');
    return QLatin1String("\\u{") + QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, u'0') +
           QLatin1Char('}');
}

QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    // toUcs4 joins surrogate pairs, so a character above U+FFFF is tested once, not as two halves.
    for (const char32_t c : text.toUcs4()) out += escaped(c);
    return out;
}

}  // namespace visible_text
