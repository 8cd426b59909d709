#pragma once
// Texts of the library's own keys ("@Tessaro.201") in the panel's language. The boxes that the
// brand list adds of its own (the running brand, a list not stored) have no text of the panel
// kit's "Standard" set: they take the library's keys from the language table, and the English
// text where an installation's table does not have them yet.
#include <QString>

QString libraryText(int number, const QString& english);
