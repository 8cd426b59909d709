#pragma once
// Texts of the library's own keys ("@Tessaro.201") in the panel's language. The boxes that the
// library adds of its own (the running brand, a list not stored, a value a machine did not take)
// have no text of the panel kit's "Standard" set: they take the library's keys from the language
// table, and the English text where an installation's table does not have them yet.
#include <QString>

// The text of "@" + libraryName + "." + number, or `english` where the table has none.
QString libraryText(const QString& libraryName, int number, const QString& english);
// The same for the name of the file that holds this code (libraryBaseName()).
QString libraryText(int number, const QString& english);
