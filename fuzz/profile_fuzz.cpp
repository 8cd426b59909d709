// The profile-file functions on any file: reading never fails, and a write of a well-formed
// entry reads back as written (blanks around the value and a pair of matching quotes dropped,
// as a read drops them), and writing the same entry again leaves the same bytes.
//   input: section \0 key \0 value \0 file content
#include "fuzz/fuzz_input.h"
#include "outside/profile/code_page.h"
#include "outside/profile/profile_index.h"
#include "outside/profile/profile_file.h"

#include <QFile>

#include <cstring>

namespace {

// The bytes as a name or value that a caller of ours would pass: printable ASCII (and tabs in
// a value), without the characters that would make a name something else on its line.
QString printable(const QByteArray& bytes, const char* refused, bool tabs) {
    QString text;
    for (const char c : bytes) {
        const bool shown = (c >= 0x20 && c < 0x7F) || (tabs && c == '\t');
        if (shown && !std::strchr(refused, c)) text += QLatin1Char(c);
    }
    return text;
}

bool blank(QChar c) { return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f'; }

QString trimmed(const QString& text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && blank(text[from])) ++from;
    while (to > from && blank(text[to - 1])) --to;
    return text.mid(from, to - from);
}

// What a read gives for a value written as `value`.
QString readsAs(const QString& value) {
    const QString t = trimmed(value);
    if (t.size() >= 2 && t.front() == t.back() && (t.front() == u'"' || t.front() == u'\'')) return t.mid(1, t.size() - 2);
    return t;
}

QByteArray contentOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<QByteArray> p = fuzz::parts(data, size, 4);
    const QString file = fuzz::writeScratch(QStringLiteral("Program.ini"), p[3]);
    const QString section = trimmed(printable(p[0], "[]=", false));
    QString key = trimmed(printable(p[1], "=", false));
    // A key that starts with "[" would write a header line.
    while (key.startsWith(u'[')) key = trimmed(key.mid(1));
    const QString value = printable(p[2], "", true);

    // Reading any file, for the names as given and as a caller of ours gives them.
    QString buffer;
    GetPrivateProfileString(QString::fromLatin1(p[0]), QString::fromLatin1(p[1]), QStringLiteral("d"), buffer, 255, file);
    GetPrivateProfileString(section, key, QString(), buffer, 0, file);

    // The index that a settled file is read through: its first look-up scans the headers, a
    // later one uses the index of the sections, and a second one in a section the index of its
    // keys. Where a path answers (else the caller reads line by line), it must find what the
    // line-by-line reading of the file finds.
    const QByteArray& bytes = p[3];
    const std::pair<QString, QString> questions[] = {{QString::fromLatin1(p[0]), QString::fromLatin1(p[1])},
                                                     {section, key},
                                                     {QString::fromLatin1(p[1]), QString::fromLatin1(p[0])}};
    for (const auto& [s, k] : questions) {
        QString fresh;
        GetPrivateProfileString(s, k, QStringLiteral("<missing>"), fresh, 1u << 20, file);
        const ProfileIndex scanned(bytes);
        const ProfileIndex indexed(bytes);
        std::optional<profile_syntax::Range> unused;
        indexed.find(QStringLiteral("another"), k, unused);  // the first look-up: a scan
        indexed.find(s, QStringLiteral("another"), unused);  // the section's first: a scan of it
        for (const ProfileIndex* index : {&scanned, &indexed}) {
            std::optional<profile_syntax::Range> at;
            if (!index->find(s, k, at)) continue;
            const QString found = at ? readsAs(decodeProfileText(bytes.mid(at->begin, at->end - at->begin)))
                                     : QStringLiteral("<missing>");
            fuzz::check(found == fresh, index == &scanned ? "index's scan" : "index", found.toUtf8() + " / " + fresh.toUtf8());
        }
    }
    if (section.isEmpty() || key.isEmpty()) return 0;

    fuzz::check(WritePrivateProfileString(section, key, value, file) != 0, "write refused");
    const QByteArray once = contentOf(file);
    buffer.clear();
    GetPrivateProfileString(section, key, QStringLiteral("<missing>"), buffer, 1u << 20, file);
    fuzz::check(buffer == readsAs(value), "read back", buffer.toUtf8() + " / " + value.toUtf8());
    fuzz::check(WritePrivateProfileString(section, key, value, file) != 0, "second write refused");
    fuzz::check(contentOf(file) == once, "second write changed the file", once);
    return 0;
}
