#pragma once
// Fixed values of the presets page: its design size, colours, file and variable names.
#include "widgets/common/scaling.h"

#include <QString>
#include <cstdint>

namespace page_layout {

// The page's size at the design resolution of 1280 x 1024 pixels, in twips.
inline constexpr float kDesignWidth = 19200;
inline constexpr float kDesignHeight = 15360;

// Colours as &H00BBGGRR.
inline constexpr int32_t kBlack = 0x000000;
inline constexpr int32_t kGrey = 0x808080;
inline constexpr int32_t kGreen = 0x008000;        // text of a pending value
inline constexpr int32_t kBrightGreen = 0x00FF00;  // a field being edited, key 4 while limits editing is on
inline constexpr int32_t kLightGrey = 0xC0C0C0;
inline constexpr int32_t kWhite = 0xFFFFFF;

inline constexpr const char* kProgramIni = "Parameter\\Program.ini";

// A picture of the installation's folder Standard at the panel's width: "Standard\OK_1024.gif".
inline QString standardPicture(const QString& stem) {
    return QStringLiteral("Standard\\") + stem + QLatin1Char('_') + layoutValues().AufloesungText +
           QStringLiteral(".gif");
}

// A picture of the control's own folder: "Tessaro\Tessaro_Bearb_1024.gif".
inline QString libraryPicture(const QString& ocxName, const QString& stem) {
    return ocxName + QLatin1Char('\\') + ocxName + QLatin1Char('_') + stem + QLatin1Char('_') +
           layoutValues().AufloesungText + QStringLiteral(".gif");
}

// The control's own files: "Tessaro\Tessaro.ini", "Tessaro\Tessaro.mdb".
inline QString libraryFile(const QString& ocxName, const char* extension) {
    return ocxName + QLatin1Char('\\') + ocxName + QLatin1Char('.') + QLatin1String(extension);
}

// The message of the data link's failures: "'Global.xls' " and the text of "Standard.1000".
inline constexpr const char* kDataLinkMessagePrefix = "'Global.xls' ";
inline constexpr const char* kDataLinkMessageKey = "Standard.1000";

}  // namespace page_layout
