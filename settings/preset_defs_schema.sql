-- The table of preset definitions in the control's database (Tessaro\Tessaro.mdb).
-- A row's position is its rowid; the loader reads the rows in rowid order. machine_type is
-- numeric: the loader compares it with the number of the machine type it is given.
-- Limits are in the unit of the process variable; Pass is the access level (0 to 5) an
-- operator needs to change the value.
CREATE TABLE PRESET_DEFS (
    machine_type    INTEGER,
    var_name        TEXT,
    offset_or_bitno INTEGER NOT NULL DEFAULT 0,
    abs_min         REAL    NOT NULL DEFAULT 0,
    abs_max         REAL    NOT NULL DEFAULT 0,
    Min             REAL    NOT NULL DEFAULT 0,
    Max             REAL    NOT NULL DEFAULT 0,
    Pass            INTEGER NOT NULL DEFAULT 0,
    description     TEXT
);
