#pragma once
// The change log: one record of every value that the panel confirms to the machine or stores
// for it (brand, switch, timer, limits of a definition, the brand list), kept for quality staff
// and service in an SQLite file of its own in the installation tree, "Parameter\ChangeLog.db".
//
// Writing a record never blocks or fails the write that it records: each record is appended in
// a transaction of its own with a short busy timeout. A record that cannot be written is held
// back in a journal beside the log ("ChangeLog.db.held", see change_log_held.h), synced, so
// that it survives a stop of the program, and goes into the log with the next record that can
// be written or at replayHeld() (the next start); only when the journal cannot be written
// either does it stay in memory (the latest 1000 at most). A log that cannot be written is
// reported once (through the error display, under "ChangeLog") until it can be written again,
// and so are a failing journal and the loss of the oldest records held in memory. A damaged
// log (not a database, or corrupt) is set aside as "ChangeLog.db.damaged-<time>", reported
// once, and a new log started.
//
// Settings, in section "ChangeLog" of "Parameter\Program.ini" (read once per process):
//   KeepDays  records older than this many days are removed (default 365; 0 keeps all)
//   Panel     the name of this panel in the records (default: the computer's host name)
#include <QDateTime>
#include <QString>
#include "values/variant.h"

#include <string>
#include <optional>
#include <vector>

namespace change_log {

// The log file, relative to the installation tree (resolved by the file service).
inline const QString kFile = QStringLiteral("Parameter\\ChangeLog.db");
inline constexpr int kDefaultKeepDays = 365;

// The kinds of value ("what"), as they stand in the records and in `log list --what`.
namespace what {
inline const QString brand = QStringLiteral("brand");
inline const QString switchState = QStringLiteral("switch");
inline const QString timer = QStringLiteral("timer");
inline const QString limits = QStringLiteral("limits");
inline const QString brandList = QStringLiteral("brand list");
// The timer as a machine reported it, set there by someone else on the line, taken as the panel's own.
inline const QString timerFromLine = QStringLiteral("timer from line");
// The panel's timer handed to a machine without key 10 (the panel's start, a reconnect, a
// machine that started again or reported no value).
inline const QString timerHandover = QStringLiteral("timer handover");
}  // namespace what

struct Record {
    QDateTime when;        // UTC; an invalid time is "now" when appended
    QString panel;         // empty: this panel's name
    int machine = 0;       // machine number the value went to (0: none, e.g. the brand list)
    int level = 0;         // the operator's access level
    QString what;          // one of change_log::what
    QString value;         // which value exactly: a cell, a variable, a definition's column
    QString oldValue;      // before the change (as text; empty when not known)
    QString newValue;      // the value sent or stored
    std::optional<bool> sent;   // the write or store call succeeded
    std::optional<bool> taken;  // the machine reports the value (unset: not checked)
    QString reported;      // what the machine reported when it was checked
    bool operator==(const Record&) const = default;
};

// Appends a record to the installation's log. Never throws. Returns whether the record (and
// any held back before it) reached the file.
bool append(Record record);
// The same for the records of one write, in one transaction: a log that is busy or cannot be
// written costs the write one wait, not one per value.
bool append(std::vector<Record> records);

// Records of a log file (full name), oldest first: those at or after `since` (when set) whose
// `what` equals `whatFilter` (when not empty). Throws a Failure when the file cannot be read.
std::vector<Record> read(const QString& fullFileName, const std::optional<QDateTime>& since, const QString& whatFilter);

// Times in the records and in `--since`: ISO 8601 in UTC with milliseconds
// ("2026-12-24T04:10:00.000Z"). parseTime also takes a date alone, a time without seconds
// or milliseconds, and an offset or none (then local time); invalid when it is none of these.
QString formatTime(const QDateTime& when);
QDateTime parseTime(const QString& text);

// For a writer whose change and its record must be one outcome (the brand import): the log's
// file attached to the writer's own connection under `schema`, these statements, run in the
// writer's transaction, create the log's table where it is missing and insert the record
// (its time and panel filled in as append() fills them). Call openForRecord() first.
struct Statement {
    std::string sql;
    std::vector<Variant> values;
};
std::vector<Statement> recordStatements(const QString& schema, Record record);
// Makes the log ready to take a record in another transaction: a damaged log set aside (and
// reported), the held-back records written. Returns the log's full name, or "" when the log
// cannot be written now (`why` then says why).
QString openForRecord(QString& why);

// Writes the held-back records (this process's and a journal's left by an earlier one) into
// the log when it can be written. Returns whether nothing is held any longer.
bool replayHeld();

// Records held back because the file could not be written: in the journal by this process, and
// in memory (tests, diagnostics).
int heldBack();
// Of those, the ones in memory only, which a stop of the program loses.
int heldInMemory();

// Back to the state at loading of the library: settings read again, nothing held, nothing
// reported (tests).
void reset();

}  // namespace change_log
