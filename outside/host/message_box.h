#pragma once
#include <QString>

// Shows a modal message box with an OK button through the registered component (a recorder in
// tests) and returns when it is closed. Timer ticks and data-link events wait meanwhile.
void MsgBox(const QString& text);

// The default component: a modal QMessageBox with the library's name as title and one OK
// button. Its text is plain text, never markup.
void showModalMessageBox(const QString& text);
