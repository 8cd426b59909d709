-- The sample installation's preset definitions (built into sample/Tessaro/Tessaro.mdb).
.read settings/preset_defs_schema.sql

BEGIN;
-- Machine type 0: the three definitions of the presets page.
-- Brand change-over (rows 1 to 4 of the page): texts, so the limits play no part; level 3.
INSERT INTO PRESET_DEFS (machine_type, var_name, offset_or_bitno, abs_min, abs_max, Min, Max, Pass, description)
VALUES (0, 'wechsel', 0, 0, 0, 0, 0, 3, 'brand change-over');
-- Switch of manual downtime reasons: off (0) or on (1); level 2.
INSERT INTO PRESET_DEFS (machine_type, var_name, offset_or_bitno, abs_min, abs_max, Min, Max, Pass, description)
VALUES (0, 'manuell', 0, 0, 1, 0, 1, 2, 'manual downtime reasons');
-- Manual downtime timer in seconds: 0 to 300 allowed, 10 to 120 by default; level 2.
INSERT INTO PRESET_DEFS (machine_type, var_name, offset_or_bitno, abs_min, abs_max, Min, Max, Pass, description)
VALUES (0, 'timer', 0, 0, 300, 10, 120, 2, 'manual downtime timer (s)');

-- Machine type 1: another machine of the line, not shown by the sample page.
INSERT INTO PRESET_DEFS (machine_type, var_name, offset_or_bitno, abs_min, abs_max, Min, Max, Pass, description)
VALUES (1, 'wechsel', 0, 0, 0, 0, 0, 4, 'brand change-over');
INSERT INTO PRESET_DEFS (machine_type, var_name, offset_or_bitno, abs_min, abs_max, Min, Max, Pass, description)
VALUES (1, 'timer', 0, 0, 600, 30, 240, 3, 'manual downtime timer (s)');
INSERT INTO PRESET_DEFS (machine_type, var_name, offset_or_bitno, abs_min, abs_max, Min, Max, Pass, description)
VALUES (1, 'speed', 2, 0, 1200, 100, 900, 4, 'line speed (m/min), offset 2');
-- Every machine type has the page's three definitions (tessaro-admin defs check).
INSERT INTO PRESET_DEFS (machine_type, var_name, offset_or_bitno, abs_min, abs_max, Min, Max, Pass, description)
VALUES (1, 'manuell', 0, 0, 1, 0, 1, 2, 'manual downtime reasons');
COMMIT;
