#include "selection/library_text.h"

#include "widgets/kit/vws_lang_select.h"
#include "values/library_name.h"

QString libraryText(const QString& libraryName, int number, const QString& english) {
    const QString key = QStringLiteral("@%1.%2").arg(libraryName).arg(number);
    const QString found = VWSLangSelect().GetText(key);
    // The selector gives the key back for a key that its table lacks.
    return found.isEmpty() || found == key ? english : found;
}

QString libraryText(int number, const QString& english) { return libraryText(libraryBaseName(), number, english); }
