// A host whose own global names are those of the library's types and functions: each is
// declared here first, then every installed header is included (all_headers.h, written by
// global_namespace.cmake). A header that declared one of them in the global namespace would
// clash with the host's (a type defined twice, a function that differs only in its result,
// a constant defined twice), and this file would not compile. The library's own are reached
// through the namespace tessaro; the controls and their Designer names stay global.
#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>

// The host's own types.
struct Variant { int host = 1; };
struct VariantArray { int host = 1; };
struct Event { int host = 1; };
struct Failure { int host = 1; };
struct ErrorDisplay { int host = 1; };
struct FileService { int host = 1; };
struct ResolvedFile { int host = 1; };
struct VariableAccess { int host = 1; };
struct StaticVantic { int host = 1; };
struct EmbeddedServer { int host = 1; };
struct ComponentFactories { int host = 1; };
struct PlantLinkOptions { int host = 1; };
enum class ReplyShape { Host };
namespace ServerError { constexpr int base = 1; }
namespace LinkStatus { constexpr int connected = 1; }
namespace language { inline int text(const QString&) { return 1; } }

// The host's own functions, with the library's parameters and a result of the host's.
struct HostMark { int host = 1; };
inline HostMark componentFactories() { return {}; }
inline HostMark restoreDefaultComponents() { return {}; }
inline HostMark sharedFileService() { return {}; }
inline HostMark sharedVariableAccess() { return {}; }
inline HostMark releaseSharedComponents() { return {}; }
inline HostMark makeInstalledFileService() { return {}; }
inline HostMark setInstallationRoot(const QString&) { return {}; }
inline HostMark installationRoot() { return {}; }
inline HostMark setInputAllowed(bool) { return {}; }
inline HostMark resetInstalledFileServiceSettings() { return {}; }
inline HostMark makeEmbeddedVariableAccess() { return {}; }
inline HostMark makeEmbeddedDataLink() { return {}; }
inline HostMark embeddedServer() { return {}; }
inline HostMark serverSource() { return {}; }
inline HostMark serverFailure(int32_t, const QString&) { return {}; }
inline HostMark runtimeSource() { return {}; }
inline HostMark isNumericText(const QString&) { return {}; }
inline HostMark roundHalfEven(double) { return {}; }

#include "all_headers.h"

int main() {
    // The host's names and the library's side by side.
    Variant mine;
    const tessaro::Variant theirs(int16_t{2});
    int failed = 0;
    try {
        throw tessaro::Failure(5, QStringLiteral("library"));
    } catch (const tessaro::Failure& failure) {
        failed = failure.number();
    }
    const Failure ownFailure;
    // The controls and their Designer names are the only global ones of the library.
    Tessaro* page = nullptr;
    Selection* list = nullptr;
    QWidget* (*make)(QWidget*) = &TessaroControls::newTessaro;
    std::printf("host %d %d %d, library %s %d, controls %d\n", mine.host, ownFailure.host,
                componentFactories().host + setInstallationRoot({}).host, qPrintable(theirs.toString()),
                failed, page == nullptr && list == nullptr && make != nullptr);
    return 0;
}
