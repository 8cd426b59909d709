#pragma once
// What the crash child writes and the crash tests expect: an INI file of many lines whose one
// entry changes between two values of different length, and 350 definitions.
#include <QByteArray>
#include <QString>

inline const QString crashIniSection = QStringLiteral("Project");
inline const QString crashIniKey = QStringLiteral("ManualDowntimeTimer");
inline const QString crashDefsName = QStringLiteral("Tessaro\\Tessaro.mdb");
inline constexpr int crashDefsCount = 350;

inline QString crashIniValue(bool second) { return second ? QString(4000, QLatin1Char('b')) : QStringLiteral("30"); }

// The whole file with the entry holding the first or the second value.
inline QByteArray crashIniContent(bool second) {
    QByteArray text = "; written over and over while being killed\r\n[Project]\r\n";
    text += "ManualDowntimeTimer=" + crashIniValue(second).toLatin1() + "\r\n";
    for (int i = 0; i < 4000; ++i) text += "Filler" + QByteArray::number(i) + "=some text to make the file long\r\n";
    return text;
}
