#pragma once
#include <QString>
#include <memory>

class FileService;

// The default file service: names relative to the installation folder, backslashes turned
// into slashes, each path component matched without regard to letter case.
std::unique_ptr<FileService> makeInstalledFileService();
