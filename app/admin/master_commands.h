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
// Writes the planned list to the master from `version`, then the copy ("Parameter\Brand.mdb"
// at `database`) with its mark. Returns the exit code; a list that moved on meanwhile is
// refused with nothing stored (exit 1).
int storeBrandsToMaster(const AdminCall& call, const QString& database, qint64 version, const std::vector<Brand>& brands,
                        const AdminOutput& output);
