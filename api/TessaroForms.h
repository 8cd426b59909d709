#pragma once
// The two controls under the class names of Qt Designer's widget box, Tessaro and Selection,
// for forms that a host compiles with uic (CMAKE_AUTOUIC): a form that places them names this
// header, and uic's code creates them as it creates any widget. These names enter the global
// namespace of the files that include this header, so include it only where forms need it.
//
//   Ui::PanelForm ui;
//   ui.setupUi(&window);                                   // creates ui.presets, ui.brands
//   TessaroControls::SelectionControl brands(ui.brands);  // the brand list's interface
//
// Set the outside components (TessaroComponents.h) before setupUi: the controls read the
// machine context and the installation's files while they are created.
#include "TessaroControls.h"

using TessaroControls::Selection;
using TessaroControls::Tessaro;
