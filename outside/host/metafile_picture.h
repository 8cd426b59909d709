#pragma once
// Windows metafiles (.wmf, placeable or plain) rendered through libwmf.
#include <QByteArray>
#include <QImage>

// The metafile's picture at the display's 96 dots per inch. Data that is not a well-formed
// metafile (bad header, a record that runs past the end, no end record, an absurd size)
// raises "Invalid picture" (481) before libwmf sees it.
QImage renderMetafile(const QByteArray& data);
