#pragma once
// The library's default message boxes, the components behind MsgBox and MsgBoxYesNo
// (outside/host/message_box.h) wherever the widget layer is loaded. Each leaves its text in the
// journal first, for a panel that nobody watches (VNC, a service).
#include <QString>

// A modal QMessageBox with the library's name as title and one OK button. Its text is plain
// text, never markup.
void showModalMessageBox(const QString& text);
// A modal QMessageBox with the two buttons, "no" the default and Escape.
bool showModalQuestionBox(const QString& text, const QString& yes, const QString& no);
