#pragma once
// The outside components of the Tessaro library, for a host application that sets its own
// (installed as <prefix>/include/Tessaro/TessaroComponents.h).
//
// Everything these headers declare is in the namespace tessaro, so that a host's own Variant,
// Event or Failure does not collide with the library's. The library creates each component on
// first use through one registry of factories; set the ones you replace before the first
// control is created:
//
//   tessaro::ComponentFactories& f = tessaro::componentFactories();
//   f.errorDisplay   = [] { return std::make_unique<MyErrorDisplay>(); };  // ErrorDisplay
//   f.fileService    = [] { return std::make_unique<MyFileService>(); };   // FileService
//   f.variableAccess = [] { return std::make_unique<MyVariables>(); };     // VariableAccess
//   f.dataLink       = [] { return std::make_unique<MyDataLink>(); };      // StaticVantic
//   f.messageBox     = [](const QString& text) { ... };                    // modal, OK only
//
// Until then the library's defaults apply: the Qt error display (which also logs each report
// to standard error), the file service rooted at the installation folder
// (setInstallationRoot), the embedded process-data server (embeddedServer(), seeded with
// seedFromFile) and modal message boxes. releaseSharedComponents() drops the instances made so
// far, so that a changed factory takes effect at the next use.
//
// The interfaces pass automation values (Variant) and report failures by throwing Failure.
#include "outside/components.h"
#include "outside/errordisplay/error_display.h"
#include "outside/files/file_service.h"
#include "outside/files/installed_file_service.h"
#include "widgets/kit/language_table.h"
#include "outside/processdata/data_link.h"
#include "outside/processdata/embedded_server.h"
#include "outside/processdata/variable_access.h"
#include "values/event.h"
#include "values/failure.h"
#include "values/variant.h"
