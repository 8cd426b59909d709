#pragma once
// The plant link's reports (a payload refused, the link lost or back, a TLS file missing, a
// second panel under the same client name …) where the operator sees them: the error
// display, like every report of the panel (the display folds repeats), and standard error for
// the log. The link itself cannot reach the display: it lives in the layer below.
#include "outside/processdata/server_failure.h"

#include <QString>
#include <cstdint>
#include <functional>

// The number and the source and procedure name of these reports on the error display.
inline constexpr int32_t kPlantLinkReportNumber = ServerError::base + 40;
inline QString plantLinkReportSource() { return QStringLiteral("PlantLink"); }

// A reporter for MqttLink: `program` ("tessaro-panel") begins the standard-error line.
std::function<void(const QString& report)> plantLinkReporter(const QString& program);
