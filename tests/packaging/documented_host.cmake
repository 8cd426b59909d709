# The host of docs/integration.md ("A host application"), as written there: its CMakeLists.txt
# and main.cpp are the section's cmake and cpp blocks. Built against the build installed into
# a temporary prefix and run on the offscreen platform for three seconds: it must still run
# then (app.exec()), with no error report and no message box on standard error.
#
# cmake -DBUILD_DIR=... -DDOC=... -DGENERATOR=... [-DHOST_LINK_FLAGS=...] -P documented_host.cmake
include(${CMAKE_CURRENT_LIST_DIR}/run_step.cmake)
set(temp /tmp)
if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
  set(temp "$ENV{TMPDIR}")
endif()
string(RANDOM LENGTH 8 tag)
set(WORK_DIR ${temp}/tessaro-documented-host-${tag})
set(prefix ${WORK_DIR}/prefix)

file(READ ${DOC} doc)
string(FIND "${doc}" "## A host application" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${DOC} has no section 'A host application'")
endif()
string(SUBSTRING "${doc}" ${at} -1 section)
string(FIND "${section}" "\n## " next)
string(SUBSTRING "${section}" 0 ${next} section)
foreach(kind cmake cpp)
  string(REGEX MATCH "```${kind}\n([^`]*)```" block "${section}")
  if(NOT block)
    message(FATAL_ERROR "the section has no ${kind} block")
  endif()
  set(${kind}_text "${CMAKE_MATCH_1}")
endforeach()
file(WRITE ${WORK_DIR}/source/CMakeLists.txt "${cmake_text}")
file(WRITE ${WORK_DIR}/source/main.cpp "${cpp_text}")

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
run(${CMAKE_COMMAND} -S ${WORK_DIR}/source -B ${WORK_DIR}/build -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_BUILD_TYPE=Release "-DCMAKE_EXE_LINKER_FLAGS=${HOST_LINK_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)

set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND ${WORK_DIR}/build/host RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
                TIMEOUT 3)
if(NOT status MATCHES "timeout")
  message(FATAL_ERROR "the documented host ended by itself (${status}):\n${out}\n${err}")
endif()
if(err MATCHES "(^|\n)(Tessaro error|message|no seed):")
  message(FATAL_ERROR "the documented host reported errors:\n${err}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
