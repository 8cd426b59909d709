#include "outside/mqtt/openssl_library.h"

#include "outside/client_library.h"
#include "outside/processdata/server_failure.h"

namespace plant_link {

namespace {

[[noreturn]] void refuse(const QString& why) {
    throw serverFailure(ServerError::unavailable,
                        QStringLiteral("the plant link needs OpenSSL's library (libssl3): %1").arg(why));
}

}  // namespace

LibSsl loadLibSsl(const char* file) {
    void* handle = client_library::open(file, refuse);
    LibSsl table;
#define TESSARO_OPENSSL_RESOLVE(name) client_library::resolve(handle, file, #name, table.name, refuse);
    TESSARO_OPENSSL_FUNCTIONS(TESSARO_OPENSSL_RESOLVE)
#undef TESSARO_OPENSSL_RESOLVE
    return table;
}

const LibSsl& libSsl() {
    // A local static: initialised once even when threads race for it; a raised failure leaves
    // it uninitialised for the next call.
    static const LibSsl table = loadLibSsl(libSslFile);
    return table;
}

}  // namespace plant_link
