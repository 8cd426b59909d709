# A newer version over an installation made by the previous version's layout: the unit's
# first-start copy of an older sample, kept by the plant for a while. The older layout lacks
# a picture and the definitions table's column `description`; the plant has changed INI
# files and definitions, and its copy spells folders as a Windows panel did. After
# tessaro-update-installation: the picture is there, the column too (after a backup with the
# old table), every row and every changed file as the plant left it; a second run changes
# nothing.
#
# cmake -DUPDATER=... -DADMIN=... -DSAMPLE=... -DSQLITE3=... -DVERSION=... -DWORK_DIR=... -P installation_upgrade.cmake
include(${CMAKE_CURRENT_LIST_DIR}/run_step.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
set(old ${WORK_DIR}/installation)
file(COPY ${SAMPLE}/ DESTINATION ${old})
# The previous layout: no F_trend picture, a definitions table without `description`.
file(REMOVE ${old}/Standard/F_trend.gif ${old}/Tessaro/Tessaro.mdb)
run(${SQLITE3} ${old}/Tessaro/Tessaro.mdb
    "CREATE TABLE PRESET_DEFS (machine_type INTEGER, var_name TEXT, offset_or_bitno INTEGER NOT NULL DEFAULT 0,
       abs_min REAL NOT NULL DEFAULT 0, abs_max REAL NOT NULL DEFAULT 0, Min REAL NOT NULL DEFAULT 0,
       Max REAL NOT NULL DEFAULT 0, Pass INTEGER NOT NULL DEFAULT 0);
     INSERT INTO PRESET_DEFS VALUES (0, 'wechsel', 0, 0, 0, 0, 0, 3), (0, 'manuell', 0, 0, 1, 0, 1, 2),
       (0, 'timer', 0, 0, 300, 20, 90, 4);")
# The plant's own changes, and a folder spelt as on the Windows panel.
file(RENAME ${old}/Parameter ${old}/PARAMETER)
file(RENAME ${old}/PARAMETER/Program.ini ${old}/PARAMETER/program.INI)
file(APPEND ${old}/PARAMETER/program.INI "\r\n[Plant]\r\nLine=3\r\n")
file(APPEND ${old}/Tessaro/Tessaro.ini "\r\n; changed by the plant\r\n")
run(${SQLITE3} ${old}/PARAMETER/Brand.mdb "INSERT INTO Brand VALUES ('Plant', 'Plant brand', 'Plant', '999')")
foreach(file PARAMETER/program.INI Tessaro/Tessaro.ini PARAMETER/Brand.mdb)
  file(SHA256 ${old}/${file} before_${file})
endforeach()

run(${UPDATER} --dry-run ${SAMPLE} ${old})
if(EXISTS ${old}/Standard/F_trend.gif)
  message(FATAL_ERROR "--dry-run added a file")
endif()
run(${UPDATER} ${SAMPLE} ${old})
set(said "${run_output}")
message("${said}")
foreach(line "Standard/F_trend.gif: added from the sample"
             "Tessaro/Tessaro.mdb: column preset_defs.description added (backup Tessaro.mdb.before-${VERSION})")
  string(FIND "${said}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the update did not say '${line}'")
  endif()
endforeach()
if(NOT EXISTS ${old}/Standard/F_trend.gif)
  message(FATAL_ERROR "the missing picture was not added")
endif()
# Nothing the plant has was added twice or overwritten.
if(EXISTS ${old}/Parameter)
  message(FATAL_ERROR "a second Parameter folder beside the plant's PARAMETER")
endif()
foreach(file PARAMETER/program.INI Tessaro/Tessaro.ini PARAMETER/Brand.mdb)
  file(SHA256 ${old}/${file} after)
  if(NOT after STREQUAL before_${file})
    message(FATAL_ERROR "the update changed the plant's ${file}")
  endif()
endforeach()
# The definitions: the plant's rows as they were, in the new layout, which the page reads.
run(${SQLITE3} ${old}/Tessaro/Tessaro.mdb "SELECT var_name, Min, Max, Pass, quote(description) FROM PRESET_DEFS ORDER BY rowid")
if(NOT run_output STREQUAL "wechsel|0.0|0.0|3|NULL\nmanuell|0.0|1.0|2|NULL\ntimer|20.0|90.0|4|NULL\n")
  message(FATAL_ERROR "the plant's definitions changed:\n${run_output}")
endif()
run(${ADMIN} --root ${old} defs check)
run(${SQLITE3} ${old}/Tessaro/Tessaro.mdb.before-${VERSION} "SELECT count(*) FROM pragma_table_info('PRESET_DEFS')")
if(NOT run_output STREQUAL "8\n")
  message(FATAL_ERROR "the backup is not the old table (${run_output} columns)")
endif()
# A second run: nothing to do, no second backup.
run(${UPDATER} ${SAMPLE} ${old})
if(NOT run_output STREQUAL "")
  message(FATAL_ERROR "a second update changed something:\n${run_output}")
endif()
file(GLOB backups ${old}/Tessaro/Tessaro.mdb.before-*)
list(LENGTH backups count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "backups after two runs: ${backups}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
