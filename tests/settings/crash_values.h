#pragma once
// What the crash child writes and the crash tests expect: an INI file whose one entry changes
// between two values of different length, small (the host's few lines) or large (many lines),
// and 350 definitions.
#include <QByteArray>
#include <QString>

inline const QString crashIniSection = QStringLiteral("Project");
inline const QString crashIniKey = QStringLiteral("ManualDowntimeTimer");
inline const QString crashDefsName = QStringLiteral("Tessaro\\Tessaro.mdb");
inline constexpr int crashDefsCount = 350;

inline QString crashIniValue(bool second, bool large) {
    if (large) return second ? QString(4000, QLatin1Char('b')) : QStringLiteral("30");
    return second ? QStringLiteral("4500") : QStringLiteral("30");
}

// The whole file with the entry holding the first or the second value.
inline QByteArray crashIniContent(bool second, bool large) {
    QByteArray text = "; written over and over while being killed\r\n[Project]\r\nManualDowntimeTimerActiv=true\r\n";
    text += "ManualDowntimeTimer=" + crashIniValue(second, large).toLatin1() + "\r\nManualDowntimeReasons=false\r\n";
    if (large) {
        for (int i = 0; i < 4000; ++i) text += "Filler" + QByteArray::number(i) + "=some text to make the file long\r\n";
    }
    return text;
}
