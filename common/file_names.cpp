#include "common/file_names.h"

#include "common/error_reporting.h"
#include "values/failure.h"
#include "values/library_name.h"
#include "outside/components.h"
#include "outside/files/file_service.h"
#include "outside/host/message_box.h"
#if !defined(TESSARO_CORE_ONLY)
#include "outside/host/picture_loader.h"
#endif

#include <QFileInfo>

QString HoleDateiNamen(const QString& Datei) {
    Procedure p{"HoleDateiNamen"};
    QString result;
    QString full;
    // A name the service refuses or cannot resolve is reported; there is no name to show then.
    if (!p([&] { full = sharedFileService().ResolveFileName(Datei); })) return result;
    if (QFileInfo(full).isFile()) {
        result = full;
    } else {
        MsgBox(QStringLiteral("File '") + full + QStringLiteral("' can not be loaded !"));
    }
    return result;
}

QString HoleOCXNamen() {
    Procedure p{"HoleOCXNamen"};
    return p.value([] { return libraryBaseName(); }, QString());
}

// Pictures are the widgets' business: not part of the command-line programs' core.
#if !defined(TESSARO_CORE_ONLY)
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
#endif
