// Seeding the embedded server from a plain text file of the installation:
//
//   # comment (also ";")
//   Ch-1.intern<.passwort> = Integer 3
//   parameter<.maschinenbez_1> = String M1
//   _pp!b4 = String "Acme Tobacco"
//
// One entry a line: a variable name, or sheet!cell for a cell, then "=", a value type and the
// value. The whole file is checked before anything is set, so a bad line changes nothing.
#include "outside/processdata/server_state.h"

#include <QFile>
#include <QLocale>

#include <cmath>
#include <optional>
#include <vector>

namespace {

struct SeedEntry {
    bool isCell = false;
    QString name;     // variable name, or the sheet of a cell
    CellRef cell;
    Variant value;
};

struct BadLine {
    QString why;
};

QString typeList() {
    return QStringLiteral("Integer, Long, Single, Double, Byte, Boolean, String, Empty or Null");
}

template <typename T>
T whole(const QString& text, qint64 low, qint64 high, const char* type) {
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (!ok || v < low || v > high)
        throw BadLine{QStringLiteral("'%1' is not a value of type %2 (%3 to %4)")
                          .arg(text, QLatin1String(type))
                          .arg(low)
                          .arg(high)};
    return static_cast<T>(v);
}

Variant readValue(const QString& typedValue) {
    const QString trimmed = typedValue.trimmed();
    // The type ends at the first blank or tab: an editor that lines values up with tabs writes
    // "Integer<TAB>3".
    qsizetype blank = 0;
    while (blank < trimmed.size() && !trimmed[blank].isSpace()) ++blank;
    if (blank == trimmed.size()) blank = -1;
    const QString written = blank < 0 ? trimmed : trimmed.left(blank);
    const QString type = written.toLower();
    QString text = blank < 0 ? QString() : trimmed.mid(blank + 1).trimmed();
    if (type.isEmpty()) throw BadLine{QStringLiteral("the value type is missing (%1)").arg(typeList())};

    if (type == u"empty" || type == u"null") {
        if (!text.isEmpty()) throw BadLine{QStringLiteral("a value of type %1 takes no text").arg(written)};
        return type == u"empty" ? Variant() : Variant::null();
    }
    if (type == u"string") {
        if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
            text = text.mid(1, text.size() - 2);
        return Variant(text);
    }
    if (text.isEmpty()) throw BadLine{QStringLiteral("the value of type %1 is missing").arg(written)};
    if (type == u"integer") return Variant(whole<int16_t>(text, -32768, 32767, "Integer"));
    if (type == u"long") return Variant(whole<int32_t>(text, INT32_MIN, INT32_MAX, "Long"));
    if (type == u"byte") return Variant(whole<uint8_t>(text, 0, 255, "Byte"));
    if (type == u"single" || type == u"double") {
        // The C locale also reads "nan" and "inf"; no machine value is either, so only a
        // finite decimal number is taken.
        bool ok = false;
        const QLocale c = QLocale::c();
        if (type == u"single") {
            const float v = c.toFloat(text, &ok);
            if (ok && std::isfinite(v)) return Variant(v);
        } else {
            const double v = c.toDouble(text, &ok);
            if (ok && std::isfinite(v)) return Variant(v);
        }
        throw BadLine{QStringLiteral("'%1' is not a number (write it as 12.5)").arg(text)};
    }
    if (type == u"boolean") {
        const QString t = text.toLower();
        if (t == u"true" || t == u"-1") return Variant(true);
        if (t == u"false" || t == u"0") return Variant(false);
        throw BadLine{QStringLiteral("'%1' is not a Boolean (True or False)").arg(text)};
    }
    throw BadLine{QStringLiteral("'%1' is not a value type (%2)").arg(written, typeList())};
}

std::optional<SeedEntry> readLine(const QString& line) {
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')) || trimmed.startsWith(QLatin1Char(';')))
        return std::nullopt;
    const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
    if (eq < 0) throw BadLine{QStringLiteral("no '=' between name and value")};
    SeedEntry entry;
    const QString name = trimmed.left(eq).trimmed();
    if (name.isEmpty()) throw BadLine{QStringLiteral("the name before '=' is empty")};
    const qsizetype bang = name.indexOf(QLatin1Char('!'));
    try {
        if (bang >= 0) {
            entry.isCell = true;
            entry.name = sheetKey(name.left(bang).trimmed());
            entry.cell = parseCell(name.mid(bang + 1));
        } else {
            entry.name = name;
        }
    } catch (const Failure& f) {
        throw BadLine{f.description()};
    }
    entry.value = readValue(trimmed.mid(eq + 1));
    return entry;
}

}  // namespace

void EmbeddedServer::seedFromText(const QString& text, const QString& origin) {
    QString body = text;
    if (body.startsWith(QChar(0xFEFF))) body.remove(0, 1);
    std::vector<SeedEntry> entries;
    const QStringList lines = body.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        try {
            if (auto entry = readLine(lines[i])) entries.push_back(std::move(*entry));
        } catch (const BadLine& bad) {
            throw serverFailure(ServerError::badSeed,
                                QStringLiteral("Seed file '%1', line %2: %3").arg(origin).arg(i + 1).arg(bad.why));
        }
    }
    for (const SeedEntry& e : entries) {
        if (e.isCell)
            state_->storeCell(e.name, e.cell, e.value);
        else
            setVariable(e.name, e.value);
    }
}

void EmbeddedServer::seedFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw serverFailure(ServerError::badSeed,
                            QStringLiteral("Seed file '%1' cannot be read: %2").arg(path, file.errorString()));
    seedFromText(QString::fromUtf8(file.readAll()), path);
}
