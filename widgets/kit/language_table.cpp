/*
 * Keeps one language table for the whole process and answers key lookups in the current language.
 * Lookups pass through ensureLoaded, which resolves and decodes the file on first use; parse then
 * fills the languages, their columns and the texts by key. Changing the file, the language or the
 * whole state ends in notify, whose listeners can query again and so trigger the load. The shared
 * state has no lock, so calls must not overlap across threads.
 */
#include "widgets/kit/language_table.h"

#include "values/failure.h"
#include "outside/components.h"
#include "outside/files/file_service.h"
#include "widgets/kit/language_records.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <iostream>
#include <algorithm>
#include <map>
#include <vector>

namespace tessaro::language {
namespace {

const QString kDefaultFile = QStringLiteral("Language\\Texts.txt");

struct State {
    QString file = kDefaultFile;
    bool loaded = false;
    QStringList languages;
    // Runs parallel to languages: entry i is the index into a key's text list for language i, so
    // both lists must grow and be cleared together.
    QList<int> columns;                 // the text column of each language
    QHash<QString, QStringList> texts;  // key -> the text of each cell after the key
    QString current;
    bool chosen = false;
    QSet<QString> reported;
    MissingTextHook hook;
    std::map<int, std::function<void()>> listeners;
    int nextListener = 1;
};

State& state() {
    static State s;
    return s;
}

void report(const QString& message) {
    State& s = state();
    if (s.hook) {
        s.hook(message);
    } else {
        std::cerr << "Language: " << message.toStdString() << std::endl;
    }
}

// Cells may hold \n, \t and \\ so that a text can span lines and keep a tab.
QString unescape(const QString& cell) {
    if (!cell.contains(u'\\')) return cell;
    QString out;
    out.reserve(cell.size());
    for (int i = 0; i < cell.size(); ++i) {
        if (cell[i] == u'\\' && i + 1 < cell.size()) {
            const QChar next = cell[i + 1];
            if (next == u'n') { out += u'\n'; ++i; continue; }
            if (next == u't') { out += u'\t'; ++i; continue; }
            if (next == u'\\') { out += u'\\'; ++i; continue; }
        }
        out += cell[i];
    }
    return out;
}

bool blank(const Record& r) {
    for (const QString& c : r.cells)
        if (!c.trimmed().isEmpty()) return false;
    return true;
}

// The first record that is neither comment nor blank must be the header. Without it nothing is
// stored, and the empty language list is what later keeps text() from reporting each key.
void parse(const QString& content, const QString& fullName) {
    State& s = state();
    bool haveHeader = false;
    int broken = 0;
    for (const Record& record : readRecords(content)) {
        if (record.comment || blank(record)) continue;
        const QStringList& cells = record.cells;
        if (!haveHeader) {
            if (cells.size() < 2 || cells[0].trimmed().compare(u"key", Qt::CaseInsensitive) != 0) {
                report(QStringLiteral("Language table '%1' has no header line \"key<TAB>language …\"")
                           .arg(fullName));
                return;
            }
            // A blank header cell (a spreadsheet's padding, a column left unnamed) is no
            // language; its column is not read.
            for (int i = 1; i < cells.size(); ++i) {
                const QString code = cells[i].trimmed();
                if (code.isEmpty()) continue;
                s.languages << code;
                // Counted without the key cell, to match the lists built below: with the header
                // cells key, de, blank, en, the columns are 0 for de and 2 for en.
                s.columns << i - 1;
            }
            haveHeader = true;
            continue;
        }
        const QString key = cells[0].trimmed();
        // A key followed by an empty cell still has two cells and is stored; lookup then treats
        // the empty text as missing.
        if (key.isEmpty() || cells.size() < 2) {
            ++broken;
            continue;
        }
        QStringList texts;
        for (int i = 1; i < cells.size(); ++i) texts << unescape(cells[i]);
        s.texts.insert(key, texts);  // a later line of the same key wins
    }
    if (broken > 0) {
        report(QStringLiteral("Language table '%1': %2 line(s) without key or text skipped")
                   .arg(fullName)
                   .arg(broken));
    }
}

void ensureLoaded() {
    State& s = state();
    if (s.loaded) return;
    // Set before the file is read, so that a hook which asks for a text during a report does not
    // start the load again. It also means that a failed load is not retried until reload or reset.
    s.loaded = true;
    s.languages.clear();
    s.columns.clear();
    s.texts.clear();
    QString fullName = s.file;
    try {
        fullName = sharedFileService().ResolveFileName(s.file);
        QFile file(fullName);
        if (!file.open(QIODevice::ReadOnly)) {
            report(QStringLiteral("Language table '%1' can not be read").arg(fullName));
        } else {
            bool ansi = false;
            const QString content = decodeTable(file.readAll(), &ansi);
            if (ansi)
                report(QStringLiteral("Language table '%1' is not UTF-8; it is read as Windows-1252 (save it as UTF-8)")
                           .arg(fullName));
            parse(content, fullName);
        }
    } catch (const std::exception& e) {
        report(QStringLiteral("Language table '%1' can not be read: %2")
                   .arg(fullName, QString::fromUtf8(e.what())));
    }
    // Without a usable header this leaves the current language empty; a language chosen earlier
    // survives the load even if the new table lacks it.
    if (!s.chosen) s.current = s.languages.value(0);
}

// Listeners run in the order of their ids. One removed during the round is still called from the
// copy, and one added waits for the next round.
void notify() {
    // A listener may add or remove listeners: run a copy.
    const auto listeners = state().listeners;
    for (const auto& [id, listener] : listeners) {
        if (listener) listener();
    }
}

// The pointer leads into the table itself and holds only until the texts are next cleared or
// loaded, so callers copy the text at once.
const QString* lookup(const QString& key) {
    State& s = state();
    ensureLoaded();
    const auto it = s.texts.constFind(key);
    if (it == s.texts.constEnd()) return nullptr;
    const qsizetype language = s.languages.indexOf(s.current);
    if (language < 0) return nullptr;
    const int column = s.columns[language];
    // A row may have fewer cells than the header; its absent cells count as missing texts.
    if (column >= it->size()) return nullptr;
    const QString& text = (*it)[column];
    return text.isEmpty() ? nullptr : &text;
}

}  // namespace

void setTableFile(const QString& relativeName) {
    state().file = relativeName;
    reload();
}

QString tableFile() { return state().file; }

QString text(const QString& key) {
    if (key.isEmpty()) return {};
    if (const QString* found = lookup(key)) return *found;
    State& s = state();
    // Without a usable table its one message says it all: no message per key then.
    if (s.languages.isEmpty()) return key;
    // The language is part of the entry, so the same key is reported again when another language
    // lacks it too.
    const QString id = s.current + u'\t' + key;
    if (!s.reported.contains(id)) {
        s.reported.insert(id);
        report(QStringLiteral("Text key '%1' has no text in language '%2'").arg(key, s.current));
    }
    return key;
}

bool hasText(const QString& key) { return lookup(key) != nullptr; }

QString textOr(const QString& key, const QString& fallback) {
    const QString* found = lookup(key);
    return found ? *found : fallback;
}

QStringList languages() {
    ensureLoaded();
    return state().languages;
}

QString current() {
    ensureLoaded();
    return state().current;
}

void setCurrent(const QString& code) {
    ensureLoaded();
    State& s = state();
    // Set even when the code is already current, so that choosing the default language pins it
    // against a later table with another first column.
    s.chosen = true;
    if (s.current == code) return;
    s.current = code;
    notify();
}

void setMissingTextHook(MissingTextHook hook) { state().hook = std::move(hook); }

int addListener(std::function<void()> listener) {
    State& s = state();
    const int id = s.nextListener++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void removeListener(int id) { state().listeners.erase(id); }

// The old texts stay in place until the next query, when ensureLoaded clears and refills them.
// Forgetting the reported keys lets those still missing be reported once more.
void reload() {
    State& s = state();
    s.loaded = false;
    s.reported.clear();
    notify();
}

void reset() {
    State& s = state();
    s.file = kDefaultFile;
    s.loaded = false;
    s.languages.clear();
    s.columns.clear();
    s.texts.clear();
    s.current.clear();
    s.chosen = false;
    s.reported.clear();
    s.hook = nullptr;
    notify();
}

}  // namespace tessaro::language
