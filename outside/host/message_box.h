#pragma once
#include <QString>

// Shows a modal message box with an OK button through the registered component (a recorder in
// tests) and returns when it is closed. Timer ticks and data-link events wait meanwhile.
void MsgBox(const QString& text);

// Asks the operator a question in a modal box with the buttons `yes` and `no` through the
// registered component; true only when "yes" was pressed (no component: false).
bool MsgBoxYesNo(const QString& text, const QString& yes, const QString& no);

// The default boxes are widgets: widgets/host/message_boxes.h.
