#pragma once
// tessaro-admin's commands of the plant's brand master (outside/brandmaster), configured in
// section [BrandMaster] of the installation's "Parameter\PlantLink.ini":
//   master init     makes or migrates the master's schema and roles (idempotent)
//   master status   what this panel sees: the master's server, TLS, schema, the list's
//                   version, and the copy's version and age
//   log list --master   the plant's change log, every panel's records
//   brands import   with a master configured, goes to the master first (see brandsImportToMaster)
// --user and --password-file log in as someone else than the panel (the database's owner
// for init, an administrator for imports).
#include "app/admin/admin_commands.h"
#include "app/admin/brand_transfer.h"

#include <vector>

int masterInit(const AdminCall& call, const AdminOutput& output);
int masterStatus(const AdminCall& call, const AdminOutput& output);
int masterLogList(const AdminCall& call, const AdminOutput& output);

// Whether the installation names a brand master (the import then goes there).
bool brandMasterConfigured();
// The master's list of the installation's group, for an import to plan against. Raises a
// Failure when the master cannot be reached.
std::vector<Brand> masterBrands(const AdminCall& call, qint64& version);
// Writes the planned list to the master from `version`, its record into the change log, then
// the copy ("Parameter\Brand.mdb" at `database`) with its mark. The record's intent is kept
// beside the log before the master is asked (settings/master_write_intent.h), so that a kill or a lost answer
// leaves the record to the next command, never lost and never twice. Returns the exit code; a
// list that moved on meanwhile is refused with nothing stored (exit 1).
int storeBrandsToMaster(const AdminCall& call, const QString& database, qint64 version, const std::vector<Brand>& brands,
                        const change_log::Record& record, const AdminOutput& output);
// With a master configured: the records of imports that a kill or a lost answer left
// unsettled, settled against the master's list as it is now (settings/master_write_intent.h), each said on
// the error output. Left for a later command while the master cannot be reached.
void settleLeftImports(const AdminCall& call, const AdminOutput& output);
