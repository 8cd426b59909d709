#pragma once
// Single process variables of the process-data server, by name. A failing call raises a
// Failure with the server's error number and description.
#include "values/variant.h"

#include <QString>

namespace tessaro {

class VariableAccess {
public:
    virtual ~VariableAccess() = default;
    virtual void WriteVariable(const QString& name, Variant& value) = 0;
    virtual Variant ReadVariable(const QString& name) = 0;
};

}  // namespace tessaro
