#include "outside/mqtt/mosquitto_library.h"

#include "outside/client_library.h"
#include "outside/processdata/server_failure.h"

namespace plant_link {

namespace {

[[noreturn]] void refuse(const QString& why) {
    throw serverFailure(ServerError::unavailable,
                        QStringLiteral("the plant link needs the MQTT client library (libmosquitto1): %1").arg(why));
}

}  // namespace

LibMosquitto loadLibMosquitto(const char* file) {
    void* handle = client_library::open(file, refuse);
    LibMosquitto table;
#define TESSARO_MOSQUITTO_RESOLVE(name) client_library::resolve(handle, file, #name, table.name, refuse);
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
