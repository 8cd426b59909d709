#include "widgets/common/pictures.h"

#include "common/error_reporting.h"
#include "values/failure.h"
#include "outside/components.h"
#include "outside/files/file_service.h"
#include "outside/host/message_box.h"
#include "widgets/host/picture_loader.h"

QPixmap HoleBild(const QString& Datei) {
    QPixmap result;
    // The message names the resolved file; a name the service refuses is shown as given, so
    // that the operator still learns which picture is missing.
    QString shown = Datei;
    const bool failed = silently([&] {
        shown = sharedFileService().ResolveFileName(Datei);
        QPixmap loaded = loadPicture(shown);
        if (loaded.isNull()) throw Failure::invalidPicture();
        result = std::move(loaded);
    });
    if (failed) MsgBox(QStringLiteral("Picture '") + shown + QStringLiteral("' can not be loaded !"));
    return result;
}
