#pragma once
// The default file service: names relative to the installation folder, backslashes turned
// into slashes, each path component matched without regard to letter case (the exact spelling
// first), so that an installation copied from a Windows panel works unchanged. Names in another
// letter case are matched through folder listings that the service keeps and checks by one
// stat of each folder (outside/files/folder_listings.h); like the rest of the library, a service
// is used from the user-interface thread only.
//
// The host's settings below are module-wide and read on every call, so they may be set at any
// time before (or between) uses; a test sets them before creating a control.
#include <QString>
#include <memory>

namespace tessaro {

class FileService;

std::unique_ptr<FileService> makeInstalledFileService();

// The installation folder that names are resolved in. Until the host sets one it is the
// folder of the running program.
void setInstallationRoot(const QString& folder);
QString installationRoot();

// Whether operator input is allowed on this panel (the service's truth-valued property).
// True unless the host says otherwise.
void setInputAllowed(bool allowed);

// Back to the settings of a freshly loaded library (no root set, input allowed).
void resetInstalledFileServiceSettings();

}  // namespace tessaro
