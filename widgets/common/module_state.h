#pragma once
// The common services' module-wide state in one place, for tests and for a host that starts
// over: one call puts it back as a freshly loaded library has it.

// Error display released and its count at 0, layout values at 0/empty/False, the shared file
// service and variable access released (created anew on their next use), no picture kept.
void resetCommonState();
