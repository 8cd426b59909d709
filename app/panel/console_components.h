#pragma once
// The panel's peers when nobody looks at the screen (a --screenshot run): the error display
// and the message box write one line each to standard error instead of opening a window, so
// that the run never waits for a person.
#include <QString>
#include <memory>

namespace tessaro { class ErrorDisplay; }

std::unique_ptr<ErrorDisplay> makeConsoleErrorDisplay();
void showConsoleMessage(const QString& text);
