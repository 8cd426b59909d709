#pragma once
// How the controls behave on a form in Qt Designer: the library's design mode, quiet outside
// components and the sample installation as the source of texts and pictures.
#include <QString>

namespace tessaro_designer {

// The sample installation that the placed controls read their texts, pictures and the
// simulated machine's context from: the installed one beside the plugin, else the build's.
// Empty when neither exists.
QString designSample();

// Puts the library into design mode for Designer: no timer, no data link, no message box and
// no error report from a placed control; texts and pictures from the sample installation;
// every control at the width of a 1024-pixel panel, the width its widget box entry names.
void enterDesignMode();

}  // namespace tessaro_designer
