/*
 * Turns rows of text into the bytes of a CSV file, and such bytes back into rows. On the way out a
 * field is guarded against running as a formula, then quoted if needed, joined and encoded. On the
 * way in the steps run in reverse: the bytes are decoded, the separator is found, one scan splits
 * the text, and each field loses its guard when it ends. The two directions must stay mirror
 * images, or a text no longer comes back as it was written. No state is kept between calls.
 */
#include "app/admin/csv.h"

#include "outside/profile/code_page.h"

#include <QStringDecoder>

#include <algorithm>

namespace csv {
namespace {

const QByteArray utf8Bom("\xEF\xBB\xBF");

bool needsQuotes(const QString& field, QChar separator) {
    for (QChar c : field) {
        if (c == separator || c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) return true;
    }
    return false;
}

// The byte-order mark is dropped before either reading, so that Windows-1252 does not turn it into
// three characters. One invalid sequence is enough to have the whole file read again as
// Windows-1252: a lone byte FC is no UTF-8, but is "ü" there.
QString decode(QByteArray bytes, bool& utf8) {
    if (bytes.startsWith(utf8Bom)) bytes.remove(0, utf8Bom.size());
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    utf8 = !decoder.hasError();
    return utf8 ? text : decodeWindows1252(bytes);
}

// A doubled quote flips `quoted` twice and so changes nothing. The header "a;b",c gives the comma,
// because the semicolon stands inside quotes.
QChar separatorOf(const QString& text) {
    bool quoted = false;
    for (QChar c : text) {
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (quoted) continue;
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) break;
        if (c == QLatin1Char(';') || c == QLatin1Char(',') || c == QLatin1Char('\t')) return c;
    }
    return kSeparator;
}

// Whether the text after its leading apostrophes begins as a formula does.
bool formulaStart(const QString& field, qsizetype from) {
    while (from < field.size() && field[from] == QLatin1Char('\'')) ++from;
    if (from >= field.size()) return false;
    const QChar c = field[from];
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@') ||
           c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

}  // namespace

// "=1" becomes "'=1", and a text that already reads "'=1" becomes "''=1"; "'abc" stays as it is,
// both here and in unguardFormula.
QString guardFormula(const QString& field) {
    return formulaStart(field, 0) ? QLatin1Char('\'') + field : field;
}

QString unguardFormula(const QString& field) {
    return field.startsWith(QLatin1Char('\'')) && formulaStart(field, 1) ? field.mid(1) : field;
}

QString line(const QStringList& fields, QChar separator) {
    QStringList out;
    for (const QString& text : fields) {
        // Guarded before quoting, so that the apostrophe lands inside the quotes, where parse
        // finds it: =a;b is written as "'=a;b".
        const QString field = guardFormula(text);
        if (!needsQuotes(field, separator)) {
            out << field;
            continue;
        }
        QString quoted = field;
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        out << QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    return out.join(separator);
}

QByteArray document(const std::vector<QStringList>& lines, QChar separator) {
    QByteArray bytes = utf8Bom;
    for (const QStringList& fields : lines) bytes += line(fields, separator).toUtf8() + "\r\n";
    return bytes;
}

std::optional<Table> parse(const QByteArray& bytes, QString& why) {
    Table table;
    const QString text = decode(bytes, table.utf8);
    table.separator = separatorOf(text);

    Row row;
    QString field;
    bool quoted = false;      // inside a quoted field
    bool fieldQuoted = false; // the current field began with a quote
    int lineNumber = 1;
    row.line = 1;
    // Resets the row with its line at 0, so whoever goes on reading must set row.line again.
    const auto endRow = [&] {
        row.fields << unguardFormula(field);
        field.clear();
        fieldQuoted = false;
        // A line that holds nothing (a blank line, or only separators) is not a row.
        const bool blank = std::all_of(row.fields.cbegin(), row.fields.cend(), [](const QString& f) { return f.isEmpty(); });
        if (!blank) table.rows.push_back(row);
        row = Row{};
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // Counting the line feed alone makes a CR LF inside a quoted field one line.
                if (c == QLatin1Char('\n')) ++lineNumber;
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && field.isEmpty() && !fieldQuoted) {
            quoted = fieldQuoted = true;
        } else if (c == table.separator) {
            row.fields << unguardFormula(field);
            field.clear();
            fieldQuoted = false;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
            endRow();
            ++lineNumber;
            row.line = lineNumber;
        } else {
            field += c;
        }
    }
    if (quoted) {
        // Names the line where the row starts: the open quote has swallowed everything after it,
        // so the end of the file would say nothing about the place.
        why = QStringLiteral("line %1: a quoted field is not closed").arg(row.line);
        return std::nullopt;
    }
    // A last line without a line end still counts as a row; after a final line end both are empty
    // and nothing is added.
    if (!field.isEmpty() || !row.fields.isEmpty()) endRow();
    return table;
}

}  // namespace csv
