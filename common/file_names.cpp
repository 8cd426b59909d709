#include "common/file_names.h"

#include "common/error_reporting.h"
#include "values/failure.h"
#include "values/library_name.h"
#include "outside/components.h"
#include "outside/files/file_service.h"
#include "outside/host/message_box.h"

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
