#pragma once
#include <memory>

class VariableAccess;
class StaticVantic;

// The defaults when no plant server is configured: variable access and data links served by
// the process's embedded process-data server.
std::unique_ptr<VariableAccess> makeEmbeddedVariableAccess();
std::unique_ptr<StaticVantic> makeEmbeddedDataLink();
