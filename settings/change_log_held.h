#pragma once
// The journal of held-back change log records: an append-only file beside the log
// ("ChangeLog.db.held"), which keeps the records that the log could not take across a stop of
// the program (a kill, a power cut, systemd's SIGTERM) until they are replayed into the log.
//
// The file is a header line naming the journal (a fresh id each time it starts empty) and one
// line per record, each line "<check> <JSON>\n", where the check is a hash of the JSON text. A
// line cut short by a stop, or changed on disk, fails its check and is passed over; an append
// after a cut line starts on a line of its own. Every append is synced before it counts as
// kept. The journal is never removed, only emptied, so that a program waiting for its lock
// never appends to a file that another has just taken away.
#include "settings/change_log.h"

#include <QJsonObject>
#include <QString>
#include <vector>

namespace change_log::held {

// A record as the journal's JSON object, and back.
QJsonObject objectOf(const Record& record);
Record recordOf(const QJsonObject& object);

// The journal that belongs to a log file (full name).
QString journalOf(const QString& logFile);

// The journal opened and locked (flock, exclusive) for as long as this lives: every process
// that reads, replays or appends holds it, so that records appended by one are never emptied
// away by another's replay.
class Journal {
public:
    // create: make the file when it is missing (to append); else a missing file is not open().
    Journal(const QString& fileName, bool create);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    bool open() const { return fd_ >= 0; }
    // Why opening, reading or writing failed last (the system's message).
    const QString& error() const { return error_; }

    // The journal's id and its records, oldest first. Empty id: nothing held.
    struct Contents {
        QString id;
        std::vector<Record> records;
    };
    Contents read();
    // Appends the records (with a header first when the file is empty) and syncs. False, with
    // error() set, when they are not all kept on disk.
    bool append(const std::vector<Record>& records);
    // Empties the journal and syncs (after a replay into the log).
    bool clear();

private:
    int fd_ = -1;
    QString error_;
};

}  // namespace change_log::held
