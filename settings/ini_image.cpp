#include "settings/ini_image.h"

#include "common/error_reporting.h"
#include "outside/components.h"
#include "outside/files/file_service.h"
#include "outside/host/message_box.h"
#include "outside/profile/code_page.h"
#include "outside/profile/profile_lines.h"
#include "settings/text_case.h"

#include <QFile>
#include <QFileInfo>

CheckedArray<QString, 0, 5000> IniZeilen;
int16_t IniZeilenAnzahl = 0;
bool IniOffen = false;
QString IniDatei;

namespace {

// Opening the file for sequential reading: the whole content, or the failure the runtime
// gives for a missing or unreadable file.
QByteArray openForReading(const QString& name) {
    if (name.isEmpty() || !QFileInfo::exists(name)) throw Failure::fileNotFound();
    // A folder, a pipe or a device is no INI file (a pipe would block the panel's thread).
    if (!QFileInfo(name).isFile()) throw Failure(75, QStringLiteral("Path/File access error"));
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) throw Failure(75, QStringLiteral("Path/File access error"));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) throw Failure(57, QStringLiteral("Device I/O error"));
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
    int16_t count = 0;
    ProfileLines lines(bytes);
    ProfileLine line{};
    while (lines.next(line)) {
        IniZeilen(count + 1) = decodeProfileText(bytes.mid(line.start, line.end - line.start));
        ++count;
    }
    IniZeilenAnzahl = count;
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
        int i = 1;
        while (i <= IniZeilenAnzahl && !equalsUpperCased(IniZeilen(i), header)) ++i;
        for (++i; i <= IniZeilenAnzahl && !found; ++i) {
            const QString& line = IniZeilen(i);
            if (line.startsWith(QLatin1Char('['))) break;
            if (equalsUpperCased(QStringView(line).left(prefix.size()), prefix)) {
                value = line.mid(prefix.size());
                found = true;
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
    IniZeilen.fill(QString());
    IniZeilenAnzahl = 0;
    IniOffen = false;
    IniDatei.clear();
}
