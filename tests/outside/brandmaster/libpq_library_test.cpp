// PostgreSQL's client library loaded on first use: a file that is missing, or that lacks one of
// the functions the brand master calls, is a failure that names the package, never a crash.
#include "outside/brandmaster/libpq_library.h"
#include "outside/brandmaster/pg_connection.h"

#include <gtest/gtest.h>

using namespace brand_master;

namespace {

// Loads `file` and returns the failure's description, or "" when the table was resolved.
QString refusal(const char* file) {
    try {
        loadLibPq(file);
        return {};
    } catch (const Failure& f) {
        EXPECT_EQ(f.number(), masterFailure);
        EXPECT_EQ(f.source(), QStringLiteral("BrandMaster"));
        return f.description();
    }
}

TEST(LibPqLibrary, AMissingLibraryOrFunctionIsRefusedWithThePackagesName) {
    const QString missing = refusal("libpq-not-installed.so.5");
    EXPECT_TRUE(missing.startsWith(QLatin1String("The brand master needs PostgreSQL's client library (libpq5): ")))
        << missing.toStdString();
    EXPECT_TRUE(missing.contains(QLatin1String("libpq-not-installed.so.5"))) << missing.toStdString();
    // A library that loads but is not libpq: the first function it lacks is named.
    const QString foreign = refusal("libm.so.6");
    EXPECT_TRUE(foreign.contains(QLatin1String("libm.so.6 has no function PQconnectdbParams"))) << foreign.toStdString();
}

TEST(LibPqLibrary, TheInstalledLibraryGivesEveryFunction) {
    EXPECT_EQ(refusal(libPqFile), QString());
    const LibPq& pq = libPq();
#define TESSARO_LIBPQ_CHECK(name) EXPECT_NE(pq.name, nullptr) << #name;
    TESSARO_LIBPQ_FUNCTIONS(TESSARO_LIBPQ_CHECK)
#undef TESSARO_LIBPQ_CHECK
    EXPECT_EQ(&pq, &libPq());  // loaded once for the process
}

}  // namespace
