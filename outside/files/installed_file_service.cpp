#include "outside/files/installed_file_service.h"

#include "outside/files/file_service.h"

// Placeholder until the real service lands.
std::unique_ptr<FileService> makeInstalledFileService() { return nullptr; }
