# tessaro-panel's lines on standard error as the journal reads them under the unit: with
# JOURNAL_STREAM naming standard error, each begins with its priority ("<3>" the program's
# own failure, "<4>" an error report, "<5>" a message box's text); elsewhere with none.
#
# cmake -DPANEL=... -DSAMPLE=... -DWORK_DIR=... -P journal_priorities.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
# An installation without its definitions database: a message box and an error report.
file(COPY ${SAMPLE}/ DESTINATION ${WORK_DIR}/installation)
file(REMOVE ${WORK_DIR}/installation/Tessaro/Tessaro.mdb)
set(ENV{QT_QPA_PLATFORM} offscreen)

# run_panel(JOURNAL|PLAIN ARGS...): standard error of one run in `said`.
function(run_panel how)
  set(log ${WORK_DIR}/stderr.txt)
  file(WRITE ${log} "")
  if(how STREQUAL "JOURNAL")
    execute_process(COMMAND stat -c %d:%i ${log} OUTPUT_VARIABLE stream OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(ENV{JOURNAL_STREAM} ${stream})
  else()
    unset(ENV{JOURNAL_STREAM})
  endif()
  execute_process(COMMAND ${PANEL} ${ARGN} ERROR_FILE ${log} OUTPUT_QUIET TIMEOUT 60)
  file(READ ${log} text)
  set(said "${text}" PARENT_SCOPE)
endfunction()
function(expect_line pattern)
  if(NOT said MATCHES "(^|\n)${pattern}")
    message(FATAL_ERROR "no line like '${pattern}' on standard error:\n${said}")
  endif()
endfunction()

run_panel(JOURNAL --root ${WORK_DIR}/installation --width 800 --screenshot ${WORK_DIR}/panel.png)
expect_line("<5>tessaro-panel: message: File '[^\n]*Tessaro.mdb' can not be loaded")
expect_line("<4>tessaro-panel: error 30014 in INI_Datenbank_Einlesen: ")
run_panel(JOURNAL --root ${WORK_DIR}/missing --screenshot ${WORK_DIR}/panel.png)
expect_line("<3>tessaro-panel: installation folder '[^\n]*missing' not found")
# Not under the journal: the lines as they are.
run_panel(PLAIN --root ${WORK_DIR}/missing --screenshot ${WORK_DIR}/panel.png)
expect_line("tessaro-panel: installation folder ")
if(said MATCHES "<[0-7]>")
  message(FATAL_ERROR "a priority prefix outside the journal:\n${said}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
