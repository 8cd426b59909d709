#pragma once
// The commands of tessaro-admin that work on whole tables: the definitions check, brand
// export and import, the change log's list and export. Each gets the database's full name in
// the installation folder (already resolved and checked) and returns the exit code.
#include "app/admin/admin_commands.h"
#include "app/admin/admin_options.h"

int defsCheck(const QString& database, const AdminOutput& output);
int brandsExport(const AdminCall& call, const QString& database, const AdminOutput& output);
int brandsImport(const AdminCall& call, const QString& database, const AdminOutput& output);
int logList(const AdminCall& call, const QString& database, const AdminOutput& output);
int logExport(const AdminCall& call, const QString& database, const AdminOutput& output);
