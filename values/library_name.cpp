#include "values/library_name.h"

#include <QFileInfo>
#include <dlfcn.h>

QString libraryBaseName() {
    Dl_info info{};
    // Any address inside this file's code names the object that was loaded.
    if (dladdr(reinterpret_cast<void*>(&libraryBaseName), &info) == 0 || !info.dli_fname) {
        return {};
    }
    QString base = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
    // Only the last extension goes: "Tessaro.so" gives "Tessaro", a program keeps its name.
    if (base.endsWith(QLatin1String(".so"))) base.chop(3);
    return base;
}
