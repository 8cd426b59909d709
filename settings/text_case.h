#pragma once
// Upper-casing as the runtime's UCase does it: character by character, so that a text keeps
// its length (QString::toUpper turns "ß" into "SS", which would shift every position that the
// INI look-ups count on). Characters outside the Basic Multilingual Plane stay as they are.
#include <QString>
#include <QStringView>

inline QString upperCased(QStringView text) {
    QString result(text.size(), Qt::Uninitialized);
    QChar* out = result.data();
    for (qsizetype i = 0; i < text.size(); ++i) out[i] = text[i].toUpper();
    return result;
}

// Whether `text`, upper-cased as above, equals `upper` (which the caller has upper-cased
// already). No copy is made: the line image compares thousands of lines per look-up.
inline bool equalsUpperCased(QStringView text, QStringView upper) {
    if (text.size() != upper.size()) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].toUpper() != upper[i]) return false;
    }
    return true;
}
