#pragma once
// The platform's picture loader: bitmap, icon, GIF and JPEG files through Qt's image readers,
// Windows metafiles (.wmf) through libwmf in a helper process (metafile_picture.h). A file that
// is missing, is a folder, or cannot be decoded raises a Failure (53 "File not found", 481
// "Invalid picture").
//
// Decoded pictures are kept in a small cache, so that a page shown again does not decode its
// key pictures again. An entry is keyed by the full file name as given and is served only while
// the file is the same file (device and inode), of the same size, with the same modification
// and status-change times to the nanosecond: one stat per load decides. A file that changed,
// was replaced or was deleted is decoded (or fails) anew. Only pictures that loaded are kept: a
// failing file fails with its message on every load. A file whose times lie within the settle
// time before the decode is not kept, because a rewrite within the same tick of the file
// system's clock could leave every stamp unchanged. The cache is bounded by the pixels' byte
// size; the least recently used pictures leave first. Like QPixmap itself, GUI thread only.
//
// A file that failed to decode keeps its failure the same way, under its stamp: it fails
// again at once, without a second decode (a metafile that ran into the helper's time limit
// would hold the panel for the whole limit at every load), until the file changes.
#include <QPixmap>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>

class QObject;

QPixmap loadPicture(const QString& fullFileName);

// The outcome of a load: the picture, or the failure's number (53, 481) with the picture
// null. `repeated` marks a failure kept from an earlier load of the unchanged file, which its
// caller has reported already.
struct PictureOutcome {
    QPixmap picture;
    int32_t failure = 0;
    bool repeated = false;
};
// Loads without holding the user-interface thread: a metafile is rendered by its helper on a
// worker thread, everything else (a kept result, a bitmap, a missing file) at once. `done`
// runs on the user-interface thread, inside this call when the outcome is known at once,
// later otherwise, and not at all once `context` is gone. Loads of one file while it renders
// share that rendering.
void loadPictureInBackground(const QString& fullFileName, QObject* context,
                             std::function<void(const PictureOutcome&)> done);

// The cache's bound in bytes of pixel data (default 4 MiB; 0 keeps nothing); returns the
// previous bound. Lowering it evicts at once.
qint64 setPictureCacheLimit(qint64 bytes);

// How long a file must have been left alone before its decoded picture is kept (default two
// seconds, which covers coarse file-system clocks and FAT's two-second stamps); returns the
// previous value.
std::chrono::milliseconds setPictureCacheSettleTime(std::chrono::milliseconds settle);

// Forgets every kept picture.
void clearPictureCache();
