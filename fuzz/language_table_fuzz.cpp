// The language table on any file: its records read without fault, the records that are not
// comments read the same when a spreadsheet writes them again with every cell quoted (its
// "Quote all text cells"), and the table built from the file answers for its keys.
//   input: the file's bytes
#include "fuzz/fuzz_input.h"
#include "widgets/kit/language_records.h"
#include "widgets/kit/language_table.h"

namespace {

// The cells of the records that are not comments, blank records left out.
std::vector<QStringList> contentOf(const std::vector<language::Record>& records) {
    std::vector<QStringList> cells;
    for (const language::Record& r : records) {
        if (r.comment || r.cells.join(QString()).isEmpty()) continue;
        cells.push_back(r.cells);
    }
    return cells;
}

// The records as a spreadsheet writes them with every cell quoted.
QString quotedAll(const std::vector<QStringList>& records) {
    QString text;
    for (const QStringList& cells : records) {
        QStringList quoted;
        for (QString cell : cells) quoted << u'"' + cell.replace(u'"', QStringLiteral("\"\"")) + u'"';
        text += quoted.join(u'\t') + u'\n';
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietComponents();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    bool ansi = false;
    const QString text = language::decodeTable(bytes, &ansi);
    std::vector<QStringList> cells = contentOf(language::readRecords(text));
    // A first cell that starts with "#" makes a comment once it is quoted too.
    std::erase_if(cells, [](const QStringList& c) { return c.front().startsWith(u'#'); });
    const std::vector<QStringList> again = contentOf(language::readRecords(quotedAll(cells)));
    fuzz::check(again == cells, "quoted records read otherwise", quotedAll(cells).toUtf8());

    fuzz::writeScratch(QStringLiteral("Texts.txt"), bytes);
    language::reset();
    language::setMissingTextHook([](const QString&) {});
    language::setTableFile(QStringLiteral("Texts.txt"));
    const QStringList codes = language::languages();
    for (std::size_t i = 0; i < cells.size() && i < 20; ++i) {
        const QString key = cells[i].front();
        const QString shown = language::text(key);
        fuzz::check(!language::hasText(key) ? shown == key : !shown.isEmpty(), "text of a key", key.toUtf8());
    }
    if (!codes.isEmpty()) language::setCurrent(codes.back());
    language::reset();
    return 0;
}
