/*
 * Compares standard error with JOURNAL_STREAM once, at the first line written; that answer then
 * decides for every later line whether it gets a priority prefix.
 */
#include "outside/host/journal_line.h"

#include <QByteArray>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

bool standardErrorIsJournal() {
    const QByteArray stream = qgetenv("JOURNAL_STREAM");
    const qsizetype colon = stream.indexOf(':');
    // Also refuses an empty device part: "8:123" splits into device 8 and inode 123, ":123" is no
    // match.
    if (colon <= 0) return false;
    bool deviceOk = false;
    bool inodeOk = false;
    const qulonglong device = stream.left(colon).toULongLong(&deviceOk);
    const qulonglong inode = stream.mid(colon + 1).toULongLong(&inodeOk);
    struct stat info {};
    if (!deviceOk || !inodeOk || fstat(STDERR_FILENO, &info) != 0) return false;
    return static_cast<qulonglong>(info.st_dev) == device && static_cast<qulonglong>(info.st_ino) == inode;
}

void writeJournalLine(JournalPriority priority, const QString& text) {
    static const bool journal = standardErrorIsJournal();
    QByteArray line;
    if (journal) line = '<' + QByteArray::number(static_cast<int>(priority)) + '>';
    QString flat = text;
    // Done before the closing line feed is added, which must survive; a CR LF pair becomes two
    // blanks.
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    line += flat.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
}
