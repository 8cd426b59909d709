// The defaults of the registry of components (outside/components.h) that are widgets: the Qt
// error display and the modal message boxes. They are added when the widget layer is loaded
// (with Tessaro.so, or with a program that links the layer), before any control exists, so
// that the core below needs no widget and a command-line program on the core alone loads none.
#include "outside/component_defaults.h"
#include "outside/errordisplay/error_display.h"
#include "widgets/errordisplay/host_window_placement.h"
#include "widgets/errordisplay/qt_error_display.h"
#include "widgets/host/message_boxes.h"

namespace {

void addQtComponents(ComponentFactories& f) {
    // Beside the host's window, never over it (a host without a window manager included).
    f.errorDisplay = [] { return makeQtErrorDisplay(besideHostWindow); };
    f.messageBox = showModalMessageBox;
    f.questionBox = showModalQuestionBox;
}

const bool added = (addWidgetDefaults(addQtComponents), true);

}  // namespace
