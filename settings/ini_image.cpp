#include "settings/ini_image.h"

#include "common/error_reporting.h"
#include "outside/components.h"
#include "outside/files/file_service.h"
#include "outside/host/message_box.h"
#include "settings/text_case.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

IniLines IniZeilen;
int16_t IniZeilenAnzahl = 0;
bool IniOffen = false;
QString IniDatei;

namespace {

// Opening the file for sequential reading: the whole content, or the failure the runtime
// gives for a missing or unreadable file. One open, one fstat and the reads: OpenIni runs at
// every Show.
QByteArray openForReading(const QString& name) {
    const QByteArray native = QFile::encodeName(name);
    // A NUL inside the name would open the file its first part names.
    if (native.isEmpty() || native.contains('\0')) throw Failure::fileNotFound();
    // Not blocking: a pipe in the place of the file would block the panel's thread.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG || errno == ELOOP) throw Failure::fileNotFound();
        throw Failure(75, QStringLiteral("Path/File access error"));
    }
    struct stat info {};
    // A folder, a pipe or a device is no INI file.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        throw Failure(75, QStringLiteral("Path/File access error"));
    }
    QByteArray bytes(static_cast<qsizetype>(info.st_size) + 1, Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size()) bytes.resize(bytes.size() * 2 + 4096);
        const ssize_t n = ::read(fd, bytes.data() + used, static_cast<std::size_t>(bytes.size() - used));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            throw Failure(57, QStringLiteral("Device I/O error"));
        }
        used += n;
        if (n == 0) break;
    }
    ::close(fd);
    bytes.truncate(used);
    return bytes;
}

// Whether line i equals `text` (upper-cased already) when upper-cased, or begins so when
// `prefixOnly`. An ASCII line is compared on its bytes (ASCII upper-cases to ASCII, and every
// code page decodes ASCII bytes as themselves); a line with other bytes is decoded first.
bool lineMatches(int i, const QString& text, const QByteArray& asciiText, bool prefixOnly) {
    const char* data = IniZeilen.data(i);
    const int size = IniZeilen.size(i);
    if (!asciiText.isNull()) {
        const int n = static_cast<int>(asciiText.size());
        const int compared = std::min(n, size);
        bool ascii = true;
        for (int k = 0; k < compared && ascii; ++k) {
            const auto b = static_cast<unsigned char>(data[k]);
            if (b >= 0x80) {
                ascii = false;
            } else if ((b >= 'a' && b <= 'z' ? b - 32 : b) != static_cast<unsigned char>(asciiText[k])) {
                return false;
            }
        }
        // Past an ASCII start equal to the text, a whole line matches only at the same length.
        if (ascii) return prefixOnly ? compared == n : size == n;
    }
    const QString line = IniZeilen(i);
    return equalsUpperCased(prefixOnly ? QStringView(line).left(text.size()) : QStringView(line), text);
}

// The text as bytes when it is all ASCII, else a null array.
QByteArray asciiOf(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() >= 0x80) return {};
    }
    QByteArray bytes = text.toLatin1();
    if (bytes.isNull()) bytes = QByteArray("");
    return bytes;
}

}  // namespace

bool OpenIni(QString Datei, bool PfadHolen, bool Meldung) {
    Procedure p{QStringLiteral("OpenIni")};
    IniZeilenAnzahl = 0;
    bool resolved = true;
    if (PfadHolen) {
        resolved = p([&] { IniDatei = sharedFileService().ResolveFileName(Datei); });
    } else {
        IniDatei = Datei;
    }
    if (IniOffen) return false;  // nothing read; the image stays open

    QByteArray bytes;
    // A name that could not be resolved is not opened: the file of an earlier call would be
    // read in its place. The failure has been reported; the image counts as open, empty.
    const bool opened = resolved && p.handled([&] { bytes = openForReading(IniDatei); },
                                              [&](const Failure&) {
                                                  if (Meldung) MsgBox(QStringLiteral("File '") + IniDatei + QStringLiteral("' not found"));
                                              });
    if (!opened) {
        IniOffen = true;
        return false;
    }

    // Untrapped from here: line 5001 raises "Subscript out of range" to the caller, before
    // the count and the open flag are set.
    IniZeilen.load(std::move(bytes));
    IniZeilenAnzahl = static_cast<int16_t>(IniZeilen.count());
    IniOffen = true;
    return true;
}

void CloseIni() {
    IniOffen = false;
}

QString FindeIniEintrag(QString Sektion, QString Eintrag, bool Meldung) {
    Procedure p{QStringLiteral("FindeIniEintrag")};
    QString value;
    bool found = false;
    p([&] {
        const QString header = QLatin1Char('[') + upperCased(Sektion) + QLatin1Char(']');
        const QString prefix = upperCased(Eintrag) + QLatin1Char('=');
        const QByteArray asciiHeader = asciiOf(header);
        const QByteArray asciiPrefix = asciiOf(prefix);
        // Only a line that begins with "[" upper-cases to a header, and only such a line ends
        // a section: the search goes from one of them to the next.
        const auto& brackets = IniZeilen.bracketLines();
        const int headerSize = static_cast<int>(asciiHeader.size());
        std::size_t b = 0;
        for (; b < brackets.size() && brackets[b].line <= IniZeilenAnzahl; ++b) {
            const int line = brackets[b].line;
            // An ASCII line keeps its length when decoded and upper-cased.
            if (brackets[b].ascii && !asciiHeader.isNull() && IniZeilen.size(line) != headerSize) continue;
            if (lineMatches(line, header, asciiHeader, false)) break;
        }
        if (b == brackets.size() || brackets[b].line > IniZeilenAnzahl) return;
        const int last = b + 1 < brackets.size() ? std::min(brackets[b + 1].line - 1, static_cast<int>(IniZeilenAnzahl))
                                                 : static_cast<int>(IniZeilenAnzahl);
        for (int i = brackets[b].line + 1; i <= last; ++i) {
            if (lineMatches(i, prefix, asciiPrefix, true)) {
                value = IniZeilen(i).mid(prefix.size());
                found = true;
                return;
            }
        }
    });
    if (!found && Meldung) {
        MsgBox(QStringLiteral("Section [") + Sektion + QStringLiteral("] or Entry '") + Eintrag +
               QStringLiteral("' in file '") + IniDatei + QStringLiteral("' not found"));
    }
    return value;
}

QString InputIniString(QString Sektion, QString Eintrag, bool Meldung) {
    Procedure p{QStringLiteral("InputIniString")};
    return p.value([&] { return FindeIniEintrag(Sektion, Eintrag, Meldung); }, QString());
}

bool InputIniBoolean(QString Sektion, QString Eintrag, bool Meldung) {
    Procedure p{QStringLiteral("InputIniBoolean")};
    return p.value([&] { return upperCased(FindeIniEintrag(Sektion, Eintrag, Meldung)) == QLatin1String("TRUE"); },
                   false);
}

void resetIniImage() {
    IniZeilen.clear();
    IniZeilenAnzahl = 0;
    IniOffen = false;
    IniDatei.clear();
}
