/*
 * Turns rows of text into CSV bytes and reads such bytes back one row at a time. For writing,
 * document() joins what line() makes of each row, and line() guards a field before it quotes it;
 * next() undoes both in reverse. The Reader's constructor settles encoding and separator, then
 * next() walks the decoded text in text_ from pos_, while fill() drops the consumed part and
 * decodes another block. A fault sets failed_ and error_, after which next() returns no more rows.
 */
#include "app/admin/csv.h"

#include "outside/profile/code_page.h"

#include <QBuffer>
#include <QStringDecoder>
#include <QTemporaryFile>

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

// Whether the text after its leading apostrophes begins as a formula does.
bool formulaStart(const QString& field, qsizetype from) {
    while (from < field.size() && field[from] == QLatin1Char('\'')) ++from;
    if (from >= field.size()) return false;
    const QChar c = field[from];
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@') ||
           c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

}  // namespace

// "-5" is written as "'-5" and "'=1" as "''=1", while "'a" stays as it is, because the first
// character after the apostrophes decides. An empty field, or one of apostrophes alone, is left
// untouched.
QString guardFormula(const QString& field) {
    return formulaStart(field, 0) ? QLatin1Char('\'') + field : field;
}

QString unguardFormula(const QString& field) {
    return field.startsWith(QLatin1Char('\'')) && formulaStart(field, 1) ? field.mid(1) : field;
}

QString line(const QStringList& fields, QChar separator) {
    QStringList out;
    for (const QString& text : fields) {
        // The guard goes on before the quotes and so ends up inside them: =a"b becomes "'=a""b".
        // The other way round, the apostrophe would stand before the opening quote, and next()
        // would take the quotes for plain characters.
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

// A line whose fields are all empty comes out blank or as bare separators, which next() skips on
// reading.
QByteArray document(const std::vector<QStringList>& lines, QChar separator) {
    QByteArray bytes = utf8Bom;
    for (const QStringList& fields : lines) bytes += line(fields, separator).toUtf8() + "\r\n";
    return bytes;
}

namespace {
constexpr qint64 kBlock = 64 * 1024;
// How far into the file the separator is looked for.
constexpr qsizetype kSeparatorSearch = 1 << 20;
}  // namespace

Reader::Reader(QIODevice& device) : device_(&device) {
    if (device.isSequential()) {
        auto copy = std::make_unique<QTemporaryFile>();
        if (!copy->open()) {
            failed_ = true;
            error_ = QStringLiteral("a temporary copy of the input can not be made: %1").arg(copy->errorString());
            return;
        }
        while (true) {
            const QByteArray block = device.read(kBlock);
            if (block.isEmpty()) break;
            if (copy->write(block) != block.size()) {
                failed_ = true;
                error_ = QStringLiteral("a temporary copy of the input can not be made: %1").arg(copy->errorString());
                return;
            }
        }
        // The copy belongs to the Reader and goes with it, whereas a seekable device is borrowed
        // and has to outlive the Reader.
        copy_ = std::move(copy);
        device_ = copy_.get();
    }
    // UTF-8 where every byte is, else Windows-1252: the file is read through once to know.
    if (!rewind()) return;
    QStringDecoder check(QStringDecoder::Utf8);
    while (true) {
        const QByteArray block = device_->read(kBlock);
        if (block.isEmpty()) break;
        const QString decoded = check.decode(block);
        // One faulty byte settles it for the whole file: a Windows-1252 "ü" is FC, which valid
        // UTF-8 does not contain. Plain ASCII passes as UTF-8.
        if (check.hasError()) break;
    }
    const QString rest = check.decode(QByteArrayView());
    utf8_ = !check.hasError();
    // The second rewind() builds the decoder from the utf8_ just found and starts again at the
    // first byte.
    if (!rewind()) return;
    bool quoted = false;
    for (qsizetype i = 0; i < kSeparatorSearch; ++i) {
        // pos_ stays 0 during the search, so fill() appends without dropping anything and next()
        // later finds the first line still in text_.
        if (i >= text_.size() && !fill()) break;
        const QChar c = text_[i];
        // A doubled quote flips the state twice and so changes nothing. In "a;b",c the semicolon
        // is passed over and the comma becomes the separator.
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (quoted) continue;
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) break;
        if (c == QLatin1Char(';') || c == QLatin1Char(',') || c == QLatin1Char('\t')) {
            separator_ = c;
            break;
        }
    }
}

Reader::~Reader() = default;

bool Reader::rewind() {
    if (!device_->seek(0)) {
        failed_ = true;
        error_ = QStringLiteral("the file can not be read: %1").arg(device_->errorString());
        return false;
    }
    // A file shorter than the mark yields fewer bytes and so does not match.
    if (device_->peek(utf8Bom.size()) == utf8Bom) device_->read(utf8Bom.size());
    decoder_ = utf8_ ? std::make_unique<QStringDecoder>(QStringDecoder::Utf8) : nullptr;
    text_.clear();
    pos_ = 0;
    atEnd_ = false;
    return true;
}

bool Reader::fill() {
    if (atEnd_) return false;
    text_.remove(0, pos_);
    pos_ = 0;
    const qsizetype before = text_.size();
    // A block can decode to no text when it holds just part of a character, so reading goes on
    // until text_ grows or the device ends.
    while (text_.size() == before) {
        const QByteArray block = device_->read(kBlock);
        if (block.isEmpty()) {
            atEnd_ = true;
            if (decoder_) text_ += decoder_->decode(QByteArrayView());
            break;
        }
        text_ += decoder_ ? decoder_->decode(block) : decodeWindows1252(block);
    }
    return text_.size() > before;
}

bool Reader::next(Row& row) {
    if (failed_) return false;
    // Looks at the next character without consuming it. fill() may shift text_ and reset pos_, so
    // the character is handed out as a copy.
    const auto peek = [&](QChar& c) {
        if (pos_ >= text_.size() && !fill()) return false;
        c = text_[pos_];
        return true;
    };
    while (true) {
        row = Row{};
        row.line = lineNumber_;
        QString field;
        qsizetype length = 0;
        bool quoted = false;       // inside a quoted field
        bool fieldQuoted = false;  // the current field began with a quote
        bool afterQuote = false;   // the current field's closing quote was the last character
        bool any = false;          // the row has a character
        bool text = false;         // a field of the row holds something
        const auto endField = [&] {
            // One character more is kept than the row keeps, for the guard that unguarding
            // takes off.
            const QString unguarded = unguardFormula(field);
            // A removed guard does not count towards the length: '=1+1 arrives with 5 characters
            // and is recorded with 4.
            const qsizetype full = length - (field.size() - unguarded.size());
            const QString kept = unguarded.left(kKeptLength);
            if (row.fieldCount < kKeptFields) {
                row.fields << kept;
                row.lengths << full;
            }
            text = text || full > 0;
            ++row.fieldCount;
            field.clear();
            length = 0;
            fieldQuoted = afterQuote = false;
        };
        const auto add = [&](QChar c) {
            // length counts on after field has stopped growing, so an overlong field still shows
            // by its length.
            if (field.size() <= kKeptLength) field += c;
            ++length;
        };
        bool lineEnded = false;
        QChar c;
        while (peek(c)) {
            ++pos_;
            any = true;
            if (quoted) {
                QChar following;
                if (c != QLatin1Char('"')) {
                    if (c == QLatin1Char('\n')) ++lineNumber_;
                    add(c);
                } else if (peek(following) && following == QLatin1Char('"')) {
                    add(c);
                    ++pos_;
                } else {
                    quoted = false;
                    afterQuote = true;
                }
                continue;
            }
            const bool lineEnd = c == QLatin1Char('\r') || c == QLatin1Char('\n');
            if (afterQuote && c != separator_ && !lineEnd) {
                failed_ = true;
                error_ = QStringLiteral("line %1: text after the closing quote of a field").arg(lineNumber_);
                return false;
            }
            // A quote opens a quoted field just at its beginning; in ab"c it is an ordinary
            // character.
            if (c == QLatin1Char('"') && length == 0 && !fieldQuoted) {
                quoted = fieldQuoted = true;
            } else if (c == separator_) {
                endField();
            } else if (lineEnd) {
                QChar following;
                // The LF after a CR is taken along here, or it would read as a blank line of its
                // own and lineNumber_ would run ahead.
                if (c == QLatin1Char('\r') && peek(following) && following == QLatin1Char('\n')) ++pos_;
                ++lineNumber_;
                lineEnded = true;
                break;
            } else {
                add(c);
            }
        }
        if (quoted) {
            failed_ = true;
            // An unclosed quote swallows the rest of the file, so lineNumber_ no longer points
            // near the cause and the row's first line is named instead.
            error_ = QStringLiteral("line %1: a quoted field is not closed").arg(row.line);
            return false;
        }
        if (!lineEnded && !any) return false;  // the end of the file
        // The last field has no separator behind it and is closed here. A blank line thus gets one
        // empty field, which leaves text false.
        endField();
        if (text) return true;
        // A line that holds nothing (a blank line, or only separators) is not a row.
        if (!lineEnded) return false;
    }
}

std::optional<Table> parse(const QByteArray& bytes, QString& why) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    Reader reader(buffer);
    Table table;
    Row row;
    while (reader.next(row)) table.rows.push_back(row);
    // next() returns false at the end and at a fault alike; the error text tells them apart.
    if (!reader.error().isEmpty()) {
        why = reader.error();
        return std::nullopt;
    }
    table.utf8 = reader.utf8();
    table.separator = reader.separator();
    return table;
}

}  // namespace csv
