#include "outside/profile/code_page.h"

#include <QStringDecoder>

#include <array>

namespace {

enum class CodePage { Windows1252, Latin1, Utf8 };

CodePage& current() {
    static CodePage page = CodePage::Windows1252;
    return page;
}

// Bytes 0x80 … 0x9F of Windows-1252; the undefined ones stand for the C1 control of the same
// number, so that every byte survives a round trip.
constexpr std::array<char16_t, 32> high1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decode1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = (b >= 0x80 && b <= 0x9F) ? QChar(high1252[b - 0x80]) : QChar(b);
    }
    return text;
}

char encode1252(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (std::size_t i = 0; i < high1252.size(); ++i) {
        if (high1252[i] == c) return static_cast<char>(0x80 + i);
    }
    return '?';
}

}  // namespace

QString decodeWindows1252(const QByteArray& bytes) { return decode1252(bytes); }

bool setProfileCodePage(const QString& name) {
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("windows-1252") || n == QLatin1String("cp1252")) {
        current() = CodePage::Windows1252;
    } else if (n == QLatin1String("iso-8859-1") || n == QLatin1String("latin1")) {
        current() = CodePage::Latin1;
    } else if (n == QLatin1String("utf-8") || n == QLatin1String("utf8")) {
        current() = CodePage::Utf8;
    } else {
        return false;
    }
    return true;
}

QString profileCodePage() {
    switch (current()) {
    case CodePage::Latin1: return QStringLiteral("ISO-8859-1");
    case CodePage::Utf8: return QStringLiteral("UTF-8");
    case CodePage::Windows1252: break;
    }
    return QStringLiteral("Windows-1252");
}

QString decodeProfileText(const QByteArray& bytes) {
    switch (current()) {
    case CodePage::Latin1: return QString::fromLatin1(bytes);
    case CodePage::Utf8: {
        // QString::fromUtf8 drops a byte-order mark at the start of what it decodes: a line
        // that begins with one in the middle of a file (two files put together) would lose it
        // and read as a key that its bytes are not. The file's own mark is skipped by the
        // readers, before any line is decoded.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return decoder.decode(bytes);
    }
    case CodePage::Windows1252: break;
    }
    return decode1252(bytes);
}

QByteArray encodeProfileText(const QString& text) {
    switch (current()) {
    case CodePage::Utf8: return text.toUtf8();
    case CodePage::Latin1: {
        QByteArray bytes(text.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            bytes[i] = c <= 0xFF ? static_cast<char>(c) : '?';
        }
        return bytes;
    }
    case CodePage::Windows1252: break;
    }
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) bytes[i] = encode1252(text[i].unicode());
    return bytes;
}
