# The panel PC unit's first start copies the sample installation into the state folder whole
# or not at all: a copy cut short (power lost, the unit stopped) is made again at the next
# start instead of leaving the panel on half an installation for good. Runs the unit's own
# ExecStartPre line, with its folders moved into a temporary one, once with a cp that dies
# half-way and once as it is.
#
# cmake -DUNIT=.../tessaro-panel.service -DWORK_DIR=... -P unit_first_start.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(STRINGS ${UNIT} lines REGEX "^ExecStartPre=/bin/sh")
list(LENGTH lines count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one ExecStartPre=/bin/sh line in ${UNIT}, found: ${lines}")
endif()
if(NOT lines MATCHES "^ExecStartPre=/bin/sh -c '(.*)'$")
  message(FATAL_ERROR "ExecStartPre is not a /bin/sh -c line: ${lines}")
endif()
set(command "${CMAKE_MATCH_1}")
string(REPLACE "/usr/share/tessaro/sample" "${WORK_DIR}/sample" command "${command}")
string(REPLACE "/var/lib/tessaro" "${WORK_DIR}/state" command "${command}")

file(WRITE ${WORK_DIR}/sample/Parameter/Program.ini "[Project]\n")
file(WRITE ${WORK_DIR}/sample/Tessaro/Tessaro.ini "[Footer]\n")
file(MAKE_DIRECTORY ${WORK_DIR}/state)
# A cp that makes its target and one file in it, then is killed.
file(WRITE ${WORK_DIR}/bin/cp "#!/bin/sh\nfor last; do :; done\nmkdir -p \"$last\" && echo half > \"$last/half\"\nkill -9 $$\n")
file(CHMOD ${WORK_DIR}/bin/cp PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

execute_process(COMMAND ${CMAKE_COMMAND} -E env "PATH=${WORK_DIR}/bin:$ENV{PATH}" /bin/sh -c "${command}"
                RESULT_VARIABLE cut_short)
if(cut_short EQUAL 0)
  message(FATAL_ERROR "the start whose copy was cut short reported success")
endif()
execute_process(COMMAND /bin/sh -c "${command}" RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the next start failed (${status}): ${err}")
endif()
foreach(file Parameter/Program.ini Tessaro/Tessaro.ini)
  if(NOT EXISTS ${WORK_DIR}/state/installation/${file})
    message(FATAL_ERROR "after a first copy cut short, the installation lacks ${file}")
  endif()
endforeach()
if(EXISTS ${WORK_DIR}/state/installation/half)
  message(FATAL_ERROR "the installation keeps a piece of the copy that was cut short")
endif()
# A start with the installation in place leaves it alone.
file(WRITE ${WORK_DIR}/state/installation/Parameter/Program.ini "[Project]\nchanged\n")
execute_process(COMMAND /bin/sh -c "${command}" RESULT_VARIABLE status)
file(READ ${WORK_DIR}/state/installation/Parameter/Program.ini kept)
if(NOT status EQUAL 0 OR NOT kept MATCHES "changed")
  message(FATAL_ERROR "a later start touched the installation in place")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
