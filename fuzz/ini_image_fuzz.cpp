// The INI line image on any file: OpenIni reads it (or refuses more than 5000 lines with
// "Subscript out of range"), and every look-up finds what the image's rules, applied line by
// line without any of the image's shortcuts, find.
//   input: code page \0 section \0 entry \0 file content   (code page "utf-8", "latin1" or
//          anything else for Windows-1252)
#include "fuzz/fuzz_input.h"
#include "outside/profile/code_page.h"
#include "settings/ini_image.h"
#include "settings/text_case.h"
#include "values/failure.h"

#include <QFile>

namespace {

// The file's lines as the rules define them: after a UTF-8 byte-order mark, ended by CR LF,
// a lone CR or a lone LF, each decoded in the profile code page.
QStringList linesOf(QByteArray bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n') continue;
        lines << decodeProfileText(bytes.mid(start, i - start));
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) lines << decodeProfileText(bytes.mid(start));
    return lines;
}

// The rule: the first line that upper-cases to "[SECTION]"; in the lines after it, up to the
// next line that begins with "[", the first that upper-cased begins with "ENTRY="; the rest of
// that line as it stands.
QString lookUp(const QStringList& lines, const QString& section, const QString& entry) {
    const QString header = QLatin1Char('[') + upperCased(section) + QLatin1Char(']');
    const QString prefix = upperCased(entry) + QLatin1Char('=');
    qsizetype i = 0;
    while (i < lines.size() && !(lines[i].startsWith(u'[') && upperCased(lines[i]) == header)) ++i;
    for (++i; i < lines.size() && !lines[i].startsWith(u'['); ++i) {
        if (upperCased(lines[i]).startsWith(prefix)) return lines[i].mid(prefix.size());
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<QByteArray> p = fuzz::parts(data, size, 4);
    const QString codePage = QString::fromLatin1(p[0]).toLower();
    setProfileCodePage(codePage == u"utf-8" || codePage == u"latin1" ? codePage : QStringLiteral("Windows-1252"));
    const QString file = fuzz::writeScratch(QStringLiteral("Tessaro.ini"), p[3]);
    const QStringList lines = linesOf(p[3]);
    resetIniImage();
    try {
        fuzz::check(OpenIni(file, false, false), "OpenIni refused a readable file");
    } catch (const Failure& f) {
        fuzz::check(f.number() == 9 && lines.size() > 5000, "OpenIni raised", QByteArray::number(f.number()));
        resetIniImage();
        return 0;
    }
    fuzz::check(lines.size() <= 5000 && IniZeilenAnzahl == lines.size(), "line count",
                QByteArray::number(IniZeilenAnzahl) + " of " + QByteArray::number(lines.size()));
    const QString section = QString::fromUtf8(p[1]);
    const QString entry = QString::fromUtf8(p[2]);
    const QString expected = lookUp(lines, section, entry);
    fuzz::check(InputIniString(section, entry, false) == expected, "look-up", expected.toUtf8());
    fuzz::check(InputIniBoolean(section, entry, false) == (upperCased(expected) == u"TRUE"), "boolean look-up");
    // The names of the file's own headers and entries, which random names seldom hit.
    for (qsizetype i = 0; i + 1 < lines.size() && i < 50; ++i) {
        if (!lines[i].startsWith(u'[') || !lines[i].endsWith(u']')) continue;
        const QString name = lines[i].mid(1, lines[i].size() - 2);
        const QString key = lines[i + 1].section(u'=', 0, 0);
        fuzz::check(InputIniString(name, key, false) == lookUp(lines, name, key), "look-up of the file's own names",
                    (name + u'|' + key).toUtf8());
    }
    CloseIni();
    setProfileCodePage(QStringLiteral("Windows-1252"));
    return 0;
}
