#include "settings/ini_profile.h"

#include "common/error_reporting.h"
#include "outside/components.h"
#include "outside/files/file_service.h"
#include "outside/host/message_box.h"
#include "outside/profile/profile_file.h"
#include "settings/text_case.h"

#include <optional>

namespace {

constexpr uint32_t bufferSize = 255;

// The file to read or write: Datei, resolved through the file service when PfadHolen. A name
// that cannot be resolved is reported under the caller's name, and nothing is read or written.
// The service's stat of the file, if it made one, spares the read its own.
std::optional<ResolvedFile> fileToUse(const Procedure& p, const QString& Datei, bool PfadHolen) {
    ResolvedFile file{Datei, std::nullopt};
    if (PfadHolen && !p([&] { file = sharedFileService().resolveAndLook(Datei); })) return std::nullopt;
    return file;
}

// Reads the entry as GetPrivateProfileStringA does with a default of 255 blanks (which the
// function cuts to nothing): the characters copied.
QString readEntry(const Procedure& p, const QString& Sektion, const QString& Eintrag, const QString& Datei,
                  bool PfadHolen) {
    const std::optional<ResolvedFile> file = fileToUse(p, Datei, PfadHolen);
    if (!file) return {};
    static const QString blanks(bufferSize, QLatin1Char(' '));  // the default, cut to nothing
    QString buffer;
    uint32_t n = 0;
    p([&] {
        n = GetPrivateProfileString(Sektion, Eintrag, blanks, buffer, bufferSize, file->name,
                                    file->seen ? &*file->seen : nullptr);
    });
    return buffer.left(static_cast<qsizetype>(n));
}

void notFound(const QString& Sektion, const QString& Eintrag, const QString& Datei) {
    MsgBox(QStringLiteral("File '") + Datei + QStringLiteral("' or Section [") + Sektion + QStringLiteral("] or Entry '") +
           Eintrag + QStringLiteral("' not found"));
}

}  // namespace

QString LoadIniString(QString Sektion, QString Eintrag, QString Datei, bool PfadHolen, bool Meldung) {
    Procedure p{QStringLiteral("LoadIniString")};
    const QString value = readEntry(p, Sektion, Eintrag, Datei, PfadHolen);
    if (value.isEmpty() && Meldung) notFound(Sektion, Eintrag, Datei);
    return value;
}

bool LoadIniBoolean(QString Sektion, QString Eintrag, QString Datei, bool PfadHolen, bool Meldung) {
    Procedure p{QStringLiteral("LoadIniBoolean")};
    const QString value = upperCased(readEntry(p, Sektion, Eintrag, Datei, PfadHolen));
    const bool isTrue = value == QLatin1String("TRUE");
    if (Meldung && (value.isEmpty() || (!isTrue && value != QLatin1String("FALSE")))) notFound(Sektion, Eintrag, Datei);
    return isTrue;
}

Variant SaveIni(Variant Wert, QString Sektion, QString Eintrag, QString Datei, bool PfadHolen) {
    Procedure p{QStringLiteral("SaveIni")};
    int16_t result = 0;
    QString text;
    bool typeOk = true;
    switch (Wert.kind()) {
    case Variant::Kind::Integer:
    case Variant::Kind::Long:
    case Variant::Kind::Single:
    case Variant::Kind::Double:
    case Variant::Kind::Byte: typeOk = p([&] { text = Str(Wert); }); break;
    case Variant::Kind::String: text = Wert.toString(); break;
    case Variant::Kind::Boolean: text = Wert.toBoolean() ? QStringLiteral("true") : QStringLiteral("false"); break;
    default:
        MsgBox(QStringLiteral("Ini Save:  wrong data type"));
        typeOk = false;
        break;
    }
    // A value of a type that cannot be stored writes nothing: an empty entry in its place
    // would wipe the setting that was there.
    if (!typeOk) return Variant(result);
    // Blanks are spaces here, as the runtime's Trim removes them; tabs stay.
    while (text.startsWith(QLatin1Char(' '))) text.remove(0, 1);
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);

    const std::optional<ResolvedFile> file = fileToUse(p, Datei, PfadHolen);
    if (!file) return Variant(result);
    p([&] { result = static_cast<int16_t>(WritePrivateProfileString(Sektion, Eintrag, text, file->name) != 0 ? 1 : 0); });
    return Variant(result);
}
