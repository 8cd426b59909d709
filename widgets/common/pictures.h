#pragma once
// Pictures by the file name that the controls give (relative to the installation tree, as
// common/file_names.h describes), decoded through the picture loader.
#include <QPixmap>
#include <QString>

// The picture in the file Datei, or a null pixmap after the message "Picture '<full>' can not
// be loaded !". Makes no error report, even when it fails.
QPixmap HoleBild(const QString& Datei);
