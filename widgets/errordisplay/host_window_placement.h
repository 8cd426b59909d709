#pragma once
// Where the library's default error display goes in a host application that set no display
// of its own: beside the host's window on its screen, never over it.
#include "widgets/errordisplay/qt_error_display.h"

// The host's window is the active window, else the largest visible top-level window that is
// no error display. The display takes the widest free band of that window's screen outside
// the window (below, above, right or left of it), at most 640 × 200 pixels; where the window
// leaves no band of at least 320 × 120 pixels (a full-screen window), the display waits
// hidden, and the reports are on standard error only. Without any window it is the free tool
// window that makeQtErrorDisplay() gives.
ErrorDisplayPlace besideHostWindow();
