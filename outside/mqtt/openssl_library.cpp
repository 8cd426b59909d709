#include "outside/mqtt/openssl_library.h"

#include "outside/processdata/server_failure.h"

#include <dlfcn.h>

namespace plant_link {

namespace {

[[noreturn]] void refuse(const QString& why) {
    throw serverFailure(ServerError::unavailable,
                        QStringLiteral("the plant link needs OpenSSL's library (libssl3): %1").arg(why));
}

}  // namespace

LibSsl loadLibSsl(const char* file) {
    // RTLD_LOCAL: its symbols serve this table only. A handle's look-up searches the file and
    // the libraries it depends on, so libcrypto's functions come through libssl's handle.
    void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        refuse(why ? QString::fromLocal8Bit(why) : QStringLiteral("%1 cannot be loaded").arg(QString::fromUtf8(file)));
    }
    LibSsl table;
#define TESSARO_OPENSSL_RESOLVE(name)                                                                           \
    if (void* symbol = dlsym(handle, #name))                                                                    \
        table.name = reinterpret_cast<decltype(table.name)>(symbol);                                           \
    else                                                                                                        \
        refuse(QStringLiteral("%1 has no function %2").arg(QString::fromUtf8(file), QStringLiteral(#name)));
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
