#pragma once
#include <memory>

class ErrorDisplay;

// The default error display: a small non-modal window that lists the reports (time, number,
// description, source, procedure; the latest 1000) and writes one line per report to standard
// error. The window is a top-level widget named "errorDisplay"; "CloseMe" destroys it.
std::unique_ptr<ErrorDisplay> makeQtErrorDisplay();
