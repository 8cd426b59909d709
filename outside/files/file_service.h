#pragma once
// The panel's file service: turns names relative to the installation tree into full names.
#include <QString>

class FileService {
public:
    virtual ~FileService() = default;
    // The full name to open for a relative name such as "Parameter\Program.ini".
    virtual QString ResolveFileName(const QString& name) = 0;
    // Whether operator input is allowed on this panel at all.
    virtual bool InputAllowed() = 0;
};
