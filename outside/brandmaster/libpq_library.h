#pragma once
// PostgreSQL's client library (libpq.so.5), loaded into the process on first use rather than
// linked: a panel or a tessaro-admin command without a brand master never loads it, nor the
// twenty-odd libraries that it brings (OpenSSL, Kerberos, LDAP, SASL, GnuTLS), which would
// otherwise cost every program start the dynamic loader's work for them.
//
// The functions that the brand master calls are resolved once into a table; a library or a
// function that cannot be found raises masterFailure with a message that names the package
// to install, so a missing libpq5 is a refused command, never a crash. Only the library's
// headers are used at build time (the declarations give each entry its exact type).
#include <libpq-fe.h>

namespace brand_master {

// Every function of libpq that the brand master calls, one entry each (named as in libpq).
#define TESSARO_LIBPQ_FUNCTIONS(X)                                                                              \
    X(PQconnectdbParams)                                                                                        \
    X(PQstatus) X(PQfinish) X(PQerrorMessage) X(PQsetNoticeProcessor) X(PQexecParams) X(PQexec)                \
    X(PQresultStatus) X(PQresultErrorField) X(PQresultErrorMessage) X(PQclear) X(PQntuples) X(PQnfields)       \
    X(PQgetisnull) X(PQgetvalue) X(PQgetlength) X(PQsocket) X(PQconsumeInput) X(PQnotifies) X(PQfreemem)       \
    X(PQhost) X(PQport) X(PQsslInUse)

struct LibPq {
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument names a member, it is no expression
#define TESSARO_LIBPQ_ENTRY(name) decltype(&::name) name = nullptr;
    TESSARO_LIBPQ_FUNCTIONS(TESSARO_LIBPQ_ENTRY)
#undef TESSARO_LIBPQ_ENTRY
};

// The file that the dynamic loader looks for: the library's soname, as package libpq5 installs it.
inline constexpr const char* libPqFile = "libpq.so.5";

// The process's table, loaded from libPqFile on the first call (thread-safe); raises
// masterFailure when the library or one of its functions is missing (and tries again on the
// next call, so installing the package helps without a restart).
const LibPq& libPq();

// Loads `file` and resolves the table from it, or raises masterFailure; the library stays
// loaded for the life of the process (it is never unloaded: libpq and OpenSSL keep state).
LibPq loadLibPq(const char* file);

}  // namespace brand_master
