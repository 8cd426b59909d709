#pragma once
// A write to the brand master (tessaro-admin's import, an edit at the panel) and its
// change-log record as one outcome. No transaction spans the master (another server) and the
// log, so the writer keeps its intent first: a file beside the log
// ("ChangeLog.db.write-<token>"), written whole and synced before the master is asked,
// holding the record, the list's group, the version the write starts from and a token that
// the master's write carries in its `changed_by` (writerOf()). The writer holds the file's
// lock (flock) until it is done; then the record is appended (the master took the list) or
// not (it refused), and the file removed.
//
// An intent left by a kill or a lost answer is settled later (by the next tessaro-admin command
// that reads the brand list or the log, and at the panel's start), from the master's list as
// it is then:
//   - its `changed_by` names the token: the master took the import, and the record goes in;
//   - its version is the intent's base, or the next version was written by someone else: the
//     master did not take it, and no record goes in;
//   - the list has moved on further since: whether the master took it is not known any more,
//     and the record goes in with that said in its `reported` text.
// A record is never appended twice: one that the log (or its journal of held-back records)
// holds already is not appended again. An intent file left unfinished (a kill while it was
// written, before the master was asked) is removed; one that cannot be read (damaged on the
// disk) is set aside under its name with ".damaged" and named in the command's output.
#include "settings/change_log.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace master_write_intent {

struct Intent {
    QString writer;  // who writes: "tessaro-admin import", the panel's name and "edit"
    QString token;   // a new one per write, also in the master's changed_by
    QString group;
    qint64 base = 0;  // the list's version that the import read
    change_log::Record record;
};

// The text that the write passes as its writer (`p_by`): the writer and the token.
QString writerOf(const Intent& intent);

// An intent written and locked for as long as this lives, then removed (released()).
class Held {
public:
    // Writes `intent` beside `logFile` (full name) and syncs it and its folder. ok() is false,
    // with why() set, when it is not known to be on disk.
    Held(const QString& logFile, const Intent& intent);
    ~Held();
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    bool ok() const { return fd_ >= 0; }
    const QString& why() const { return why_; }
    // Removes the file: the outcome is recorded (or there is none to record).
    void release();

private:
    QString fileName_;
    QString why_;
    int fd_ = -1;
};

enum class Outcome { Stored, NotStored, NotKnown };
// What the master's list (its version and changed_by now) says of the intent's write.
Outcome outcomeOf(const Intent& intent, qint64 version, const QString& changedBy);

// The record for an outcome: the intent's own, with a note when the outcome is not known.
change_log::Record recordFor(const Intent& intent, Outcome outcome, qint64 version);

// Appends `record` to the log unless the log or its journal holds it already (same time,
// value, old and new value). False when it could not be kept.
bool appendOnce(const QString& logFile, const change_log::Record& record);

// The intents beside `logFile` that no running import holds, each locked while it is settled.
class Left {
public:
    explicit Left(const QString& logFile);
    ~Left();
    Left(const Left&) = delete;
    Left& operator=(const Left&) = delete;
    const std::vector<Intent>& intents() const { return intents_; }
    // Removes the file of intents()[i]: it is settled.
    void settled(std::size_t i);
    // Intent files that could not be read, set aside (their new names).
    const QStringList& damaged() const { return damaged_; }

private:
    std::vector<Intent> intents_;
    std::vector<QString> files_;
    std::vector<int> fds_;
    QStringList damaged_;
};

}  // namespace master_write_intent
