#include "outside/brandmaster/libpq_library.h"

#include "outside/brandmaster/pg_connection.h"
#include "outside/client_library.h"
#include "values/failure.h"

namespace brand_master {

namespace {

[[noreturn]] void refuse(const QString& why) {
    throw Failure(masterFailure,
                  QStringLiteral("The brand master needs PostgreSQL's client library (libpq5): %1").arg(why),
                  QStringLiteral("BrandMaster"));
}

}  // namespace

LibPq loadLibPq(const char* file) {
    void* handle = client_library::open(file, refuse);
    LibPq table;
#define TESSARO_LIBPQ_RESOLVE(name) client_library::resolve(handle, file, #name, table.name, refuse);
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
