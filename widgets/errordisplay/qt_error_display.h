#pragma once
#include <QRect>
#include <functional>
#include <memory>

namespace tessaro { class ErrorDisplay; }
class QWidget;

// Where the error display goes on the screen: the window it belongs to (it stays above that
// window, never takes the focus from it, and goes with it) and the rectangle, in global
// coordinates, that it may cover. A null window or an empty rectangle leaves the display a
// free tool window of 640 × 200 where the platform puts it.
struct ErrorDisplayPlace {
    QWidget* window = nullptr;
    QRect area;
};
// Asked when the display window comes up (the first report, and a report that brings it back
// after the operator closed it) and by relocateQtErrorDisplays. A window with an empty
// rectangle has no room for the display just now: it waits hidden until it has.
using ErrorDisplayPlacement = std::function<ErrorDisplayPlace()>;

// The default error display: a small non-modal window that lists the reports and writes one
// line per report to standard error. A line holds the time, number, description, source and
// procedure; a report of the same number, source and procedure as a listed one (a failure
// that repeats with every timer tick) updates that line instead: its latest description and
// time, how often it came and since when. A repeat that stops coming for three of its
// intervals (at least 1.5 s: the condition is gone, the link is back) says so: "(138 times,
// 10:40:02 until 10:42:13)", and the same report after that starts a line of its own. The window keeps the latest 1000 lines, comes up
// without taking the focus and is never raised again by a report. It is a top-level widget
// named "errorDisplay"; "CloseMe" destroys it.
std::unique_ptr<ErrorDisplay> makeQtErrorDisplay();
std::unique_ptr<ErrorDisplay> makeQtErrorDisplay(ErrorDisplayPlacement placement);

// Every display window asks its placement again and moves there (or waits hidden for room):
// the window it belongs to opened or closed something that the display must not cover.
void relocateQtErrorDisplays();
