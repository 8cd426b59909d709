#include "outside/kit/language_table.h"

#include "values/failure.h"
#include "outside/components.h"
#include "outside/files/file_service.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <iostream>
#include <algorithm>
#include <map>
#include <vector>

namespace language {
namespace {

const QString kDefaultFile = QStringLiteral("Language\\Texts.txt");

struct State {
    QString file = kDefaultFile;
    bool loaded = false;
    QStringList languages;
    QHash<QString, QStringList> texts;  // key -> one text per language column
    QString current;
    // Set by setCurrent; while true, a load leaves current alone instead of taking the first
    // column.
    bool chosen = false;
    // Language, tab and key of each missing text already reported.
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
            // Taking both backslashes at once makes \\n a backslash and the letter n, not a line
            // break.
            if (next == u'\\') { out += u'\\'; ++i; continue; }
        }
        // An unknown escape such as \x and a lone backslash at the end stay as they are.
        out += cell[i];
    }
    return out;
}

// The lines of the table as cells. A cell that begins with a double quote is quoted the way a
// spreadsheet writes tab-separated text: it ends at a lone quote before a tab or a line end,
// "" stands for one quote, and tabs and line breaks inside are part of the text. A quote that is never closed
// quotes nothing: that cell is read as it stands, up to its tab or line end. Every other cell
// is taken as it stands.
struct Record {
    QStringList cells;
    bool comment = false;  // a line that starts with '#'
};

std::vector<Record> records(const QString& content) {
    std::vector<Record> out;
    const qsizetype n = content.size();
    qsizetype i = 0;
    qsizetype noCloseFrom = n + 1;  // no closing quote follows this position
    while (i < n) {
        Record record;
        record.comment = content[i] == u'#';
        bool lineEnded = false;
        while (!lineEnded) {
            QString cell;
            if (!record.comment && i < n && content[i] == u'"') {
                // Find the closing quote first, so that an unclosed one swallows nothing.
                qsizetype j = i + 1;
                qsizetype close = -1;
                while (j < n && i < noCloseFrom) {
                    if (content[j] == u'"') {
                        if (j + 1 < n && content[j + 1] == u'"') { j += 2; continue; }
                        const QChar after = j + 1 < n ? content[j + 1] : QChar(u'\n');
                        if (after == u'\t' || after == u'\n' || after == u'\r') {
                            close = j;
                            break;
                        }
                    }
                    ++j;
                }
                if (close < 0) noCloseFrom = std::min(noCloseFrom, i);  // none later either
                if (close >= 0) {
                    cell = content.mid(i + 1, close - i - 1);
                    cell.replace(QStringLiteral("\"\""), QStringLiteral("\""));
                    i = close + 1;
                }
            }
            // The unquoted rest of the cell (after a closing quote, stray characters are kept).
            while (i < n && content[i] != u'\n' && (record.comment || content[i] != u'\t')) {
                cell += content[i];
                ++i;
            }
            if (cell.endsWith(u'\r') && (i >= n || content[i] == u'\n')) cell.chop(1);
            record.cells << cell;
            if (i >= n || content[i] == u'\n') lineEnded = true;
            ++i;  // past the tab or the line break
        }
        out.push_back(std::move(record));
    }
    return out;
}

bool blank(const Record& r) {
    for (const QString& c : r.cells)
        if (!c.trimmed().isEmpty()) return false;
    return true;
}

void parse(const QString& content, const QString& fullName) {
    State& s = state();
    bool haveHeader = false;
    int broken = 0;
    for (const Record& record : records(content)) {
        if (record.comment || blank(record)) continue;
        const QStringList& cells = record.cells;
        if (!haveHeader) {
            if (cells.size() < 2 || cells[0].trimmed().compare(u"key", Qt::CaseInsensitive) != 0) {
                report(QStringLiteral("Language table '%1' has no header line \"key<TAB>language …\"")
                           .arg(fullName));
                return;
            }
            for (int i = 1; i < cells.size(); ++i) s.languages << cells[i].trimmed();
            haveHeader = true;
            continue;
        }
        const QString key = cells[0].trimmed();
        if (key.isEmpty() || cells.size() < 2) {
            ++broken;
            continue;
        }
        QStringList texts;
        for (int i = 1; i < cells.size() && i <= s.languages.size(); ++i) texts << unescape(cells[i]);
        s.texts.insert(key, texts);  // a later line of the same key wins
    }
    if (broken > 0) {
        report(QStringLiteral("Language table '%1': %2 line(s) without key or text skipped")
                   .arg(fullName)
                   .arg(broken));
    }
}

// UTF-8 as the table is written; a byte-order mark of UTF-16 (a spreadsheet's "Unicode text")
// is read as such, so that a table saved that way still works.
QString decode(const QByteArray& bytes) {
    const bool littleEndian = bytes.startsWith("\xff\xfe");
    QString text;
    if (littleEndian || bytes.startsWith("\xfe\xff")) {
        QStringDecoder decoder(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        text = decoder(bytes);
    } else {
        text = QString::fromUtf8(bytes);
    }
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);  // the byte-order mark
    return text;
}

void ensureLoaded() {
    State& s = state();
    if (s.loaded) return;
    s.loaded = true;
    s.languages.clear();
    s.texts.clear();
    QString fullName = s.file;
    try {
        fullName = sharedFileService().ResolveFileName(s.file);
        QFile file(fullName);
        if (!file.open(QIODevice::ReadOnly)) {
            report(QStringLiteral("Language table '%1' can not be read").arg(fullName));
        } else {
            parse(decode(file.readAll()), fullName);
        }
    } catch (const std::exception& e) {
        report(QStringLiteral("Language table '%1' can not be read: %2")
                   .arg(fullName, QString::fromUtf8(e.what())));
    }
    if (!s.chosen) s.current = s.languages.value(0);
}

void notify() {
    // A listener may add or remove listeners: run a copy.
    const auto listeners = state().listeners;
    // Runs in the order of adding. A listener removed during the round is still called, because
    // the copy holds it.
    for (const auto& [id, listener] : listeners) {
        if (listener) listener();
    }
}

const QString* lookup(const QString& key) {
    State& s = state();
    ensureLoaded();
    const auto it = s.texts.constFind(key);
    if (it == s.texts.constEnd()) return nullptr;
    const int column = s.languages.indexOf(s.current);
    if (column < 0 || column >= it->size()) return nullptr;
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
    const QString id = s.current + u'\t' + key;
    if (!s.reported.contains(id)) {
        // Noted before the report, so that a hook asking for the same key gets it back without a
        // second message.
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
    // Loading first gives the comparison below the table's default language instead of an empty
    // string.
    ensureLoaded();
    State& s = state();
    // Also set when the code is already current, so that a later table with another first column
    // does not change the language.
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

// The old texts stay in place until the next lookup, which a listener called here may already
// make.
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
    s.texts.clear();
    s.current.clear();
    s.chosen = false;
    s.reported.clear();
    s.hook = nullptr;
    notify();
}

}  // namespace language
