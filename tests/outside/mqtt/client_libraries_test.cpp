// The plant link's client libraries loaded on first use: a file that is missing, or that lacks
// one of the functions the link calls, is a failure that names the package, never a crash.
#include "outside/mqtt/mosquitto_library.h"
#include "outside/mqtt/openssl_library.h"
#include "outside/processdata/server_failure.h"

#include <gtest/gtest.h>

#include <functional>

using namespace plant_link;

namespace {

// Runs `load` and returns the failure's description, or "" when the table was resolved.
QString refusal(const std::function<void()>& load) {
    try {
        load();
        return {};
    } catch (const Failure& f) {
        EXPECT_EQ(f.number(), ServerError::unavailable);
        EXPECT_EQ(f.source(), serverSource());
        return f.description();
    }
}

struct Library {
    const char* package;                        // as the failure names it
    const char* firstFunction;                  // the first entry that a foreign file lacks
    std::function<void(const char*)> load;      // loads one file into a table of its own
};

const Library libraries[] = {
    {"(libmosquitto1)", "mosquitto_lib_init", [](const char* file) { loadLibMosquitto(file); }},
    {"(libssl3)", "TLS_client_method", [](const char* file) { loadLibSsl(file); }},
};

TEST(PlantLinkClientLibraries, AMissingLibraryOrFunctionIsRefusedWithThePackagesName) {
    for (const Library& library : libraries) {
        SCOPED_TRACE(library.package);
        const QString missing = refusal([&] { library.load("libnot-installed.so.1"); });
        EXPECT_TRUE(missing.contains(QLatin1String(library.package))) << missing.toStdString();
        EXPECT_TRUE(missing.contains(QLatin1String("libnot-installed.so.1"))) << missing.toStdString();
        // A library that loads but is not the one: the first function it lacks is named.
        const QString foreign = refusal([&] { library.load("libm.so.6"); });
        EXPECT_TRUE(foreign.contains(QStringLiteral("libm.so.6 has no function %1").arg(QLatin1String(library.firstFunction))))
            << foreign.toStdString();
    }
}

TEST(PlantLinkClientLibraries, TheInstalledLibrariesGiveEveryFunctionOnce) {
    EXPECT_EQ(refusal([] { loadLibMosquitto(libMosquittoFile); }), QString());
    EXPECT_EQ(refusal([] { loadLibSsl(libSslFile); }), QString());
    const LibMosquitto& mq = libMosquitto();
#define TESSARO_MOSQUITTO_CHECK(name) EXPECT_NE(mq.name, nullptr) << #name;
    TESSARO_MOSQUITTO_FUNCTIONS(TESSARO_MOSQUITTO_CHECK)
#undef TESSARO_MOSQUITTO_CHECK
    const LibSsl& ssl = libSsl();
#define TESSARO_OPENSSL_CHECK(name) EXPECT_NE(ssl.name, nullptr) << #name;
    TESSARO_OPENSSL_FUNCTIONS(TESSARO_OPENSSL_CHECK)
#undef TESSARO_OPENSSL_CHECK
    EXPECT_EQ(&mq, &libMosquitto());  // loaded once for the process
    EXPECT_EQ(&ssl, &libSsl());
}

}  // namespace
