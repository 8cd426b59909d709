#include "outside/processdata/embedded_server.h"

#include "outside/processdata/data_link.h"
#include "outside/processdata/variable_access.h"

// Placeholders until the embedded server lands.
std::unique_ptr<VariableAccess> makeEmbeddedVariableAccess() { return nullptr; }
std::unique_ptr<StaticVantic> makeEmbeddedDataLink() { return nullptr; }
