#include "outside/mqtt/mosquitto_library.h"

#include "outside/processdata/server_failure.h"

#include <dlfcn.h>

namespace plant_link {

namespace {

[[noreturn]] void refuse(const QString& why) {
    throw serverFailure(ServerError::unavailable,
                        QStringLiteral("the plant link needs the MQTT client library (libmosquitto1): %1").arg(why));
}

}  // namespace

LibMosquitto loadLibMosquitto(const char* file) {
    // RTLD_LOCAL: its symbols serve this table only, and cannot stand in for another library's.
    void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        refuse(why ? QString::fromLocal8Bit(why) : QStringLiteral("%1 cannot be loaded").arg(QString::fromUtf8(file)));
    }
    LibMosquitto table;
    // Each entry takes the type of the library's own declaration; a function missing from the
    // file (an older or a foreign library) refuses the whole table.
#define TESSARO_MOSQUITTO_RESOLVE(name)                                                                         \
    if (void* symbol = dlsym(handle, #name))                                                                    \
        table.name = reinterpret_cast<decltype(table.name)>(symbol);                                           \
    else                                                                                                        \
        refuse(QStringLiteral("%1 has no function %2").arg(QString::fromUtf8(file), QStringLiteral(#name)));
    TESSARO_MOSQUITTO_FUNCTIONS(TESSARO_MOSQUITTO_RESOLVE)
#undef TESSARO_MOSQUITTO_RESOLVE
    return table;
}

const LibMosquitto& libMosquitto() {
    // A local static: its first initialisation runs once even when threads race for it, and a
    // raised failure leaves it uninitialised for the next call. The library's own
    // initialisation runs once with it, before any client is created.
    static const LibMosquitto table = [] {
        LibMosquitto loaded = loadLibMosquitto(libMosquittoFile);
        loaded.mosquitto_lib_init();
        return loaded;
    }();
    return table;
}

}  // namespace plant_link
