/*
 * Forwards each call straight to the shared language table; a selector holds no state, so all
 * instances are interchangeable.
 */
#include "widgets/kit/vws_lang_select.h"

#include "widgets/kit/language_table.h"

QString VWSLangSelect::GetText(const QString& key) const { return language::text(key); }
QString VWSLangSelect::Language() const { return language::current(); }
void VWSLangSelect::setLanguage(const QString& code) { language::setCurrent(code); }
QStringList VWSLangSelect::Languages() const { return language::languages(); }
