#pragma once
// The failures that the embedded process-data server raises: a number of ServerError, a
// description, and the server as their source.
#include "values/failure.h"

inline QString serverSource() { return QStringLiteral("ProcessDataServer"); }

inline Failure serverFailure(int32_t number, const QString& description) {
    return Failure(number, description, serverSource());
}
