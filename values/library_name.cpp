#include "values/library_name.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <dlfcn.h>

QString libraryBaseName() {
    Dl_info info{};
    // Any address inside this file's code names the object that was loaded.
    if (dladdr(reinterpret_cast<void*>(&libraryBaseName), &info) == 0 || !info.dli_fname) {
        return {};
    }
    QString base = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName();
    // The extension goes with the version after it: "Tessaro.so", "Tessaro.so.1" (the name
    // the loader finds it by) and "Tessaro.so.1.1.0" give "Tessaro"; a program keeps its name.
    static const QRegularExpression extension(QStringLiteral("\\.so(\\.[0-9]+)*$"));
    base.remove(extension);
    return base;
}
