#pragma once
// The brand master's schema "tessaro" and its roles, made or brought up to date by
// `tessaro-admin master init` with a login that may create them (the database's owner):
//   tessaro_panel  reads the lists, appends to the change log, changes a list only through the
//                  versioned write (tessaro.write_brand_list); no direct UPDATE, DELETE or INSERT
//                  on the list's tables
//   tessaro_admin  the same, for imports, and reads everything of the schema
// Both are group roles without a login: the plant's administrator grants them to the logins of
// panels and people (GRANT tessaro_panel TO line1;). Running it again changes nothing; a
// later schema version is one more step that it applies once.
#include "outside/brandmaster/pg_connection.h"

namespace brand_master {

inline constexpr int kSchemaVersion = 1;

// Makes or migrates the schema in one transaction; returns the version found before (0: none).
int initSchema(PgConnection& db);
// The schema's version (0 when there is none).
int schemaVersion(PgConnection& db);

}  // namespace brand_master
