#include "outside/errordisplay/qt_error_display.h"

#include "outside/errordisplay/error_display.h"

// Placeholder until the real window lands.
std::unique_ptr<ErrorDisplay> makeQtErrorDisplay() { return nullptr; }
