#pragma once
// The panel's change log ("Parameter\ChangeLog.db") shipped to the plant's brand master
// (outside/brandmaster), so that the plant has one audit trail of every panel.
//
// Every record reaches the master exactly once: the master keeps each (panel, log, record
// number) once, so a shipment cut short by an outage or a kill is simply sent again; what the
// master already holds is asked for first, so a panel sends only what is new. The log names
// its file by an identity of its own (table ChangeLogMaster in the same file): a log set aside
// and started anew, or one whose numbers began again after every record was removed, is a new
// log to the master, and nothing of the old one is overwritten or taken for the new.
#include "outside/brandmaster/pg_connection.h"

#include <QString>

namespace log_shipping {

// Sends the records of the log file `fullFileName` that the master lacks, oldest first, in
// transactions of at most `batch` records; returns how many were sent. A missing log sends
// nothing. Raises a Failure (the master's or the file's) with what was sent so far kept.
int ship(const QString& fullFileName, const QString& panel, brand_master::PgConnection& master, int batch = 500);

}  // namespace log_shipping
