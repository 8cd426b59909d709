#include "outside/brandmaster/libpq_library.h"

#include "outside/brandmaster/pg_connection.h"
#include "values/failure.h"

#include <dlfcn.h>

namespace brand_master {

namespace {

[[noreturn]] void refuse(const QString& why) {
    throw Failure(masterFailure,
                  QStringLiteral("The brand master needs PostgreSQL's client library (libpq5): %1").arg(why),
                  QStringLiteral("BrandMaster"));
}

}  // namespace

LibPq loadLibPq(const char* file) {
    // RTLD_LOCAL: its symbols serve this table only, and cannot stand in for another library's.
    void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        refuse(why ? QString::fromLocal8Bit(why) : QStringLiteral("%1 cannot be loaded").arg(QString::fromUtf8(file)));
    }
    LibPq table;
    // Each entry takes the type of libpq's own declaration; a function missing from the file
    // (an older or a foreign library) refuses the whole table.
#define TESSARO_LIBPQ_RESOLVE(name)                                                                             \
    if (void* symbol = dlsym(handle, #name))                                                                    \
        table.name = reinterpret_cast<decltype(table.name)>(symbol);                                           \
    else                                                                                                        \
        refuse(QStringLiteral("%1 has no function %2").arg(QString::fromUtf8(file), QStringLiteral(#name)));
    TESSARO_LIBPQ_FUNCTIONS(TESSARO_LIBPQ_RESOLVE)
#undef TESSARO_LIBPQ_RESOLVE
    return table;
}

const LibPq& libPq() {
    // A local static: its first initialisation runs once even when threads race for it, and a
    // raised failure leaves it uninitialised for the next call.
    static const LibPq table = loadLibPq(libPqFile);
    return table;
}

}  // namespace brand_master
