/*
 * Holds the master's tables, versioned write and roles as one SQL script per schema version, and
 * applies the scripts that a database still lacks. initSchema takes a lock, asks schemaVersion
 * where the database stands, runs the remaining steps and records the new number, all in one
 * transaction, so a failing step leaves the old schema. In the script, write_brand_list makes the
 * group's row if needed and locks it before it compares versions; of two panels writing from
 * version 7, the second waits, then finds 8 and is refused.
 */
#include "outside/brandmaster/master_schema.h"

namespace brand_master {

namespace {

// Version 1: the lists, their brands, the plant's change log, the versioned write and the roles.
const char* const kStep1 = R"sql(
CREATE SCHEMA IF NOT EXISTS tessaro;
REVOKE ALL ON SCHEMA tessaro FROM PUBLIC;
CREATE TABLE IF NOT EXISTS tessaro.schema_version (version integer NOT NULL);
CREATE TABLE IF NOT EXISTS tessaro.brand_list (
    list_group text PRIMARY KEY,
    version bigint NOT NULL DEFAULT 0,
    changed_at timestamptz NOT NULL DEFAULT now(),
    changed_by text NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS tessaro.brand (
    list_group text NOT NULL REFERENCES tessaro.brand_list ON DELETE CASCADE,
    position integer NOT NULL CHECK (position BETWEEN 1 AND 100),
    short_name text NOT NULL,
    long_name text NOT NULL,
    company text NOT NULL,
    code text NOT NULL,
    PRIMARY KEY (list_group, position));
CREATE TABLE IF NOT EXISTS tessaro.change_log (
    panel text NOT NULL,
    log_id text NOT NULL,
    number bigint NOT NULL,
    at text NOT NULL,
    machine integer NOT NULL,
    level integer NOT NULL,
    what text NOT NULL,
    value text NOT NULL,
    old_value text NOT NULL,
    new_value text NOT NULL,
    sent boolean,
    taken boolean,
    reported text NOT NULL,
    received_at timestamptz NOT NULL DEFAULT now(),
    received_from name NOT NULL DEFAULT session_user,
    PRIMARY KEY (panel, log_id, number));
CREATE INDEX IF NOT EXISTS change_log_at ON tessaro.change_log (at);

-- The one way a panel changes a list: only from the version it read, all rows at once, and
-- every other panel of the group is told.
CREATE OR REPLACE FUNCTION tessaro.write_brand_list(p_group text, p_base bigint, p_brands jsonb, p_by text,
                                                    OUT stored boolean, OUT version bigint)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $fn$
DECLARE
    current bigint;
BEGIN
    IF jsonb_typeof(p_brands) IS DISTINCT FROM 'array' OR jsonb_array_length(p_brands) > 100 THEN
        RAISE EXCEPTION 'a brand list is an array of at most 100 brands' USING ERRCODE = '22023';
    END IF;
    IF EXISTS (SELECT FROM jsonb_array_elements(p_brands) AS e(b)
               WHERE jsonb_typeof(e.b) IS DISTINCT FROM 'array' OR jsonb_array_length(e.b) <> 4
                  OR EXISTS (SELECT FROM jsonb_array_elements(e.b) AS f(t) WHERE jsonb_typeof(f.t) <> 'string')) THEN
        RAISE EXCEPTION 'each brand is four texts' USING ERRCODE = '22023';
    END IF;
    INSERT INTO tessaro.brand_list AS l (list_group) VALUES (p_group) ON CONFLICT DO NOTHING;
    SELECT l.version INTO current FROM tessaro.brand_list AS l WHERE l.list_group = p_group FOR UPDATE;
    IF current <> p_base THEN
        stored := false;
        version := current;
        RETURN;
    END IF;
    DELETE FROM tessaro.brand WHERE list_group = p_group;
    INSERT INTO tessaro.brand (list_group, position, short_name, long_name, company, code)
        SELECT p_group, e.ord, e.b->>0, e.b->>1, e.b->>2, e.b->>3
        FROM jsonb_array_elements(p_brands) WITH ORDINALITY AS e(b, ord);
    UPDATE tessaro.brand_list AS l SET version = current + 1, changed_at = now(),
        changed_by = left(p_by, 100) || ' (' || session_user || ')'
        WHERE l.list_group = p_group;
    PERFORM pg_notify('tessaro_brands', p_group);
    stored := true;
    version := current + 1;
END
$fn$;

DO $roles$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'tessaro_panel') THEN
        CREATE ROLE tessaro_panel NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'tessaro_admin') THEN
        CREATE ROLE tessaro_admin NOLOGIN;
    END IF;
END
$roles$;
GRANT USAGE ON SCHEMA tessaro TO tessaro_panel, tessaro_admin;
REVOKE ALL ON ALL TABLES IN SCHEMA tessaro FROM PUBLIC;
GRANT SELECT ON tessaro.brand_list, tessaro.brand, tessaro.schema_version TO tessaro_panel;
GRANT SELECT, INSERT ON tessaro.change_log TO tessaro_panel;
GRANT SELECT ON ALL TABLES IN SCHEMA tessaro TO tessaro_admin;
GRANT INSERT ON tessaro.change_log TO tessaro_admin;
REVOKE ALL ON FUNCTION tessaro.write_brand_list(text, bigint, jsonb, text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION tessaro.write_brand_list(text, bigint, jsonb, text) TO tessaro_panel, tessaro_admin;
)sql";

// Each step brings the schema from the version before it to its own; a new schema version is
// one more entry here.
const char* const kSteps[] = {kStep1};

}  // namespace

// Works inside a transaction as well as outside one, which initSchema relies on.
int schemaVersion(PgConnection& db) {
    // to_regclass gives NULL for a table that does not exist, where selecting from it would raise
    // an error and abort the transaction around it. Hence the question comes first, in a statement
    // of its own.
    const MasterRows exists = db.exec("SELECT to_regclass('tessaro.schema_version') IS NOT NULL");
    if (exists.empty() || exists[0][0] != QStringLiteral("t")) return 0;
    const MasterRows rows = db.exec("SELECT coalesce(max(version), 0) FROM tessaro.schema_version");
    // An existing but empty table also counts as version 0, through the coalesce.
    return rows.empty() || !rows[0][0] ? 0 : rows[0][0]->toInt();
}

int initSchema(PgConnection& db) {
    int before = 0;
    // The script contains no BEGIN or COMMIT of its own; one in a later step would end this
    // transaction early and give up both the lock and the rollback.
    db.transaction([&] {
        // One init at a time: two that run at once would both find version 0.
        db.exec("SELECT pg_advisory_xact_lock(7316001)");
        // Read only after the lock is held. At PostgreSQL's default isolation level each statement
        // sees what was committed before it began, so an init that waited here finds version 1 and
        // runs no step.
        before = schemaVersion(db);
        // kSteps[v] leads from version v to v + 1: a new database starts at kSteps[0], one at
        // version 1 skips it. kSchemaVersion must equal the number of entries, or the loop reads
        // past the array or leaves a step out.
        for (int v = before; v < kSchemaVersion; ++v) db.execScript(kSteps[v]);
        // A database with a higher version than kSchemaVersion runs no step and keeps its number.
        if (before < kSchemaVersion) {
            // Clearing the table first keeps it at one row. This has to follow the steps, since
            // the first of them creates the table.
            db.exec("DELETE FROM tessaro.schema_version");
            db.exec("INSERT INTO tessaro.schema_version (version) VALUES ($1::integer)",
                    {QString::number(kSchemaVersion)});
        }
    });
    return before;
}

}  // namespace brand_master
