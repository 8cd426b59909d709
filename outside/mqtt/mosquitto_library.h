#pragma once
// The MQTT client library (libmosquitto.so.1), loaded into the process on the plant link's
// first connection rather than linked: a panel on its embedded server never loads it, nor the
// OpenSSL libraries that it brings, which would otherwise cost every panel start the dynamic
// loader's work for them (about 2 ms).
//
// The functions that the plant link calls are resolved once into a table; a library or a
// function that cannot be found raises a failure whose message names the package to install,
// so a missing libmosquitto1 is the link's report, never a crash. Only the library's header is
// used at build time (its declarations give each entry its exact type).
#include <mosquitto.h>

namespace plant_link {

// Every function of libmosquitto that the plant link calls, one entry each (named as in the
// library).
#define TESSARO_MOSQUITTO_FUNCTIONS(X)                                                                          \
    X(mosquitto_lib_init) X(mosquitto_new) X(mosquitto_destroy) X(mosquitto_threaded_set)                      \
    X(mosquitto_int_option) X(mosquitto_connect_callback_set) X(mosquitto_subscribe_callback_set)              \
    X(mosquitto_publish_callback_set) X(mosquitto_disconnect_v5_callback_set) X(mosquitto_message_callback_set) \
    X(mosquitto_will_set) X(mosquitto_username_pw_set) X(mosquitto_tls_set) X(mosquitto_strerror)              \
    X(mosquitto_connack_string) X(mosquitto_connect_bind_async) X(mosquitto_loop) X(mosquitto_want_write)      \
    X(mosquitto_disconnect) X(mosquitto_subscribe) X(mosquitto_publish) X(mosquitto_publish_v5)                \
    X(mosquitto_property_add_string) X(mosquitto_property_add_binary) X(mosquitto_property_add_int32)          \
    X(mosquitto_property_free_all)

struct LibMosquitto {
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument names a member, it is no expression
#define TESSARO_MOSQUITTO_ENTRY(name) decltype(&::name) name = nullptr;
    TESSARO_MOSQUITTO_FUNCTIONS(TESSARO_MOSQUITTO_ENTRY)
#undef TESSARO_MOSQUITTO_ENTRY
};

// The file that the dynamic loader looks for: the library's soname, as package libmosquitto1
// installs it.
inline constexpr const char* libMosquittoFile = "libmosquitto.so.1";

// The process's table, loaded from libMosquittoFile and the library initialised on the first
// call (thread-safe); raises a failure (ServerError::unavailable) when the library or one of
// its functions is missing, and tries again on the next call, so installing the package helps
// without a restart.
const LibMosquitto& libMosquitto();

// Loads `file` and resolves the table from it, or raises the failure; the library stays loaded
// for the life of the process (it is never unloaded: it and OpenSSL keep state).
LibMosquitto loadLibMosquitto(const char* file);

}  // namespace plant_link
