#pragma once
// The panel's language texts: one module-wide table, loaded on first use from a UTF-8 file of
// the installation tree (by default "Language\Texts.txt", resolved through the shared file
// service), with one column per language. See docs/kit.md for the file format.
//
// A key without a text in the current language yields the key itself, so that a label is
// never empty; each such key is reported once through the missing-text hook.
#include <QString>
#include <QStringList>
#include <functional>

namespace tessaro::language {

// The relative name of the table file; takes effect at the next load.
void setTableFile(const QString& relativeName);
QString tableFile();

// The text of a key in the current language, or the key itself when the table has none.
QString text(const QString& key);
// Whether the table has a non-empty text for the key in the current language.
bool hasText(const QString& key);
// The text of a key in the current language, or the fallback when the table has none. For
// the widgets' own wording (captions, messages), which stands in unreported where a table
// does not translate it.
QString textOr(const QString& key, const QString& fallback);

// The language codes of the table's header line ("de", "en", "ar" …), in column order.
QStringList languages();
// The current language; at load it is the first column unless one was chosen before.
QString current();
// Switches the language; every live label shows its key's text in it at once. An unknown
// code is kept (all keys then show themselves), so a later table can bring it.
void setCurrent(const QString& code);

// Called once per key and language that has no text, and once per table that can not be
// read or has no header (its keys then get no message of their own). The default writes
// one line to standard error; the host may route it to its own reporting. It may be called
// while a label paints: it should note the message and return, not open a modal window.
using MissingTextHook = std::function<void(const QString& message)>;
void setMissingTextHook(MissingTextHook hook);

// Listeners that follow the current language (the labels). Returns an id for removal.
int addListener(std::function<void()> listener);
void removeListener(int id);

// Loads the table anew at the next use (after the file changed).
void reload();
// Back to the state of a freshly loaded library: no table, default file name, no chosen
// language, default hook, reported keys forgotten. Listeners stay. For tests.
void reset();

}  // namespace tessaro::language
