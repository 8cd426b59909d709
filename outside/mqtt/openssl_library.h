#pragma once
// The OpenSSL functions that the plant link's own TLS handshake calls (tls_diagnosis), loaded
// into the process on first use rather than linked, as the MQTT client library is
// (mosquitto_library.h): a panel that never opens a TLS link to a broker never loads OpenSSL.
//
// One file serves the whole table: libssl.so.3, whose dependency libcrypto.so.3 (the same
// package, libssl3) gives the X509_ and ERR_ functions. A library or a function that cannot be
// found raises a failure whose message names the package. Only the headers are used at build
// time (their declarations give each entry its exact type).
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace plant_link {

// Every function of OpenSSL that the plant link calls, one entry each (named as in OpenSSL).
// SSL_ctrl stands in for the macro SSL_set_tlsext_host_name.
#define TESSARO_OPENSSL_FUNCTIONS(X)                                                                            \
    X(TLS_client_method) X(SSL_CTX_new) X(SSL_CTX_free) X(SSL_CTX_load_verify_locations)                       \
    X(SSL_CTX_use_certificate_chain_file) X(SSL_CTX_use_PrivateKey_file) X(SSL_CTX_check_private_key)          \
    X(SSL_CTX_set_verify) X(SSL_new) X(SSL_free) X(SSL_set_fd) X(SSL_get0_param) X(SSL_ctrl) X(SSL_connect)    \
    X(SSL_get_error) X(SSL_get_verify_result) X(SSL_get_state) X(X509_VERIFY_PARAM_set1_ip_asc)                \
    X(X509_VERIFY_PARAM_set1_host) X(X509_verify_cert_error_string) X(ERR_clear_error) X(ERR_peek_last_error)  \
    X(ERR_error_string_n)

struct LibSsl {
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument names a member, it is no expression
#define TESSARO_OPENSSL_ENTRY(name) decltype(&::name) name = nullptr;
    TESSARO_OPENSSL_FUNCTIONS(TESSARO_OPENSSL_ENTRY)
#undef TESSARO_OPENSSL_ENTRY
};

// The file that the dynamic loader looks for: the library's soname, as package libssl3
// installs it.
inline constexpr const char* libSslFile = "libssl.so.3";

// The process's table, loaded from libSslFile on the first call (thread-safe); raises a
// failure (ServerError::unavailable) when the library or one of its functions is missing, and
// tries again on the next call.
const LibSsl& libSsl();

// Loads `file` and resolves the table from it (and from the libraries it depends on), or
// raises the failure; the library stays loaded for the life of the process.
LibSsl loadLibSsl(const char* file);

}  // namespace plant_link
