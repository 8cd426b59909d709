#pragma once
// The panel's file service: turns names relative to the installation tree into full names.
#include <QString>

#include <optional>
#include <sys/stat.h>

namespace tessaro {

// A resolved name, and what one stat said of that very file when the service looked at it in
// resolving the name (none when it did not): a caller that reads the file at once checks its
// kept copy against this stat instead of making one of its own.
struct ResolvedFile {
    QString name;
    std::optional<struct stat> seen;
};

class FileService {
public:
    virtual ~FileService() = default;
    // The full name to open for a relative name such as "Parameter\Program.ini".
    virtual QString ResolveFileName(const QString& name) = 0;
    // The same name as ResolveFileName gives, with the stat the service made of it if any.
    virtual ResolvedFile resolveAndLook(const QString& name) { return {ResolveFileName(name), std::nullopt}; }
    // Whether operator input is allowed on this panel at all.
    virtual bool InputAllowed() = 0;
};

}  // namespace tessaro
