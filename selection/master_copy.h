#pragma once
// The brand list's working copy of the plant's brand master (outside/brandmaster). With a
// [BrandMaster] configured, "Parameter\Brand.mdb" is a copy of the master's list of the panel's
// group: it is replaced through the store's own write-back (so the table's other columns and
// its unique keys are handled as for an edit) whenever the master's version has moved, at the
// first control's creation, whenever the list opens, and when the master says that the list
// changed. The copy's version and the time it was taken stand in a table of its own in the same
// file (BrandMasterCopy), so the list and its version are read from one file.
//
// While the master cannot be reached, the page and the list go on from the copy, and the list
// says since when it shows a copy. An edit (Ok in editing mode) goes to the master first, from
// the version that the list was read at; a list that moved on meanwhile is not overwritten:
// the operator is told, and the current list is loaded. While the master cannot be reached,
// an edit is refused with a box that says why, and the copy stays as it is.
//
// Without a master configured every function here does nothing and tries no connection.
#include "settings/change_log.h"
#include "settings/master_write_intent.h"

#include <QDateTime>
#include <QString>

#include <memory>

class Procedure;
struct SelectionState;

namespace master_copy {

// Whether the installation names a brand master.
bool configured();

// Brings the copy up to the master's list when its version moved, and returns the master's
// version that the copy holds afterwards (0: never taken). A master that cannot be reached is
// reported through `p`, saying since when the copy stands, and the copy is left as it is.
// Does nothing without a master (0). `fileName` is the full name of the brand database.
qint64 refresh(const QString& fileName, const Procedure& p);

// The master's version that the copy holds (0: never taken), read from the copy.
qint64 copyVersion(const QString& fileName);

// How an edit went to the master.
enum class Outcome { NoMaster, Stored, Moved, Unreachable };
struct EditResult {
    Outcome outcome = Outcome::NoMaster;
    qint64 version = 0;  // Stored: the new version; Moved: the master's current one
    QString reason;      // Unreachable: why
    bool asked = false;  // the write was sent (Unreachable: the master may have taken it)
};
// The intent of an edit's write, kept beside the change log before the master is asked
// (settings/master_write_intent.h): its record's time is the edit's record's, so that the record
// goes in once whether the edit or a later settlement appends it. `held` is empty, with `why`,
// when the intent could not be kept (the edit is then not stored).
struct EditIntent {
    std::unique_ptr<master_write_intent::Held> held;
    QString writer;  // what the master keeps in changed_by: the panel's name, "edit" and the token
    QDateTime when;
    QString why;
};
EditIntent keepEditIntent(const SelectionState& s, change_log::Record record);
// Writes the list of `s` to the master, from version `s.masterVersion`, as `writer`. A write
// refused as moved on whose changed_by names `writer` was this one (its answer lost, and the
// statement sent again on a new connection): stored.
EditResult storeEdit(const SelectionState& s, const QString& writer);
// Settles the intents of writes to the master that a kill or a lost answer left: at the
// panel's start and before an edit goes to the master (master_write_intent.h). Intents that
// cannot be checked now wait.
void settleLeftWrites();
// After the copy was written from an edit that the master stored: notes the version.
void noteStored(const QString& fileName, qint64 version);

// Listens for the master's word that the list changed (once per process, on the user-interface
// thread's event loop) and refreshes the copy then; retries while the master is away. Ships the
// change log's new records to the master now and every ten seconds (settings/log_shipping.h).
void startListening();
// Stops listening and drops the connections (tests, a new installation root).
void reset();

}  // namespace master_copy
