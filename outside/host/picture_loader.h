#pragma once
// The platform's picture loader: bitmap, icon, GIF and JPEG files through Qt's image readers,
// Windows metafiles (.wmf) through libwmf. A file that is missing, is a folder, or cannot be
// decoded raises a Failure (53 "File not found", 481 "Invalid picture").
#include <QPixmap>
#include <QString>

QPixmap loadPicture(const QString& fullFileName);
