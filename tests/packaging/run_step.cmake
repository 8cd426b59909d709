# run(COMMAND...): runs a step of a packaging test; a failure ends the test with the step's
# command and output. Its standard output is left in run_output.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

# work_dir(NAME): sets WORK_DIR to a new folder name for this run, tessaro-NAME-<random>, in
# TMPDIR when that is a folder, else in /tmp, and prefix to its subfolder "prefix" (the
# installation the test builds against).
macro(work_dir name)
  set(temp /tmp)
  if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
    set(temp "$ENV{TMPDIR}")
  endif()
  string(RANDOM LENGTH 8 tag)
  set(WORK_DIR ${temp}/tessaro-${name}-${tag})
  set(prefix ${WORK_DIR}/prefix)
endmacro()
