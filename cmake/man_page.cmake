# Writes the manual page of one program from its own --help and --version, gzipped as Debian
# installs manual pages, so that the page says what the program does.
#
# cmake -DPROGRAM=... -DNAME=... -DSUMMARY=... -DSEE_ALSO=... -DOUT=... -P man_page.cmake
set(ENV{QT_QPA_PLATFORM} offscreen)
# A sanitizer build runs them too: a leak at exit is no reason to fail the build.
set(ENV{ASAN_OPTIONS} detect_leaks=0)
execute_process(COMMAND ${PROGRAM} --help RESULT_VARIABLE status OUTPUT_VARIABLE help ERROR_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed (${status})")
endif()
execute_process(COMMAND ${PROGRAM} --version OUTPUT_VARIABLE version ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
string(TOUPPER "${NAME}" title)
# roff: a backslash is \e, a line that starts with "." or "'" would be a request.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "\n+$" "" help "${help}")
string(REGEX MATCH "^[Uu]sage: [^\n]*" synopsis "${help}")
string(REGEX REPLACE "^[Uu]sage: " "" synopsis "${synopsis}")
string(REGEX REPLACE "^[Uu]sage: [^\n]*\n*" "" description "${help}")
file(WRITE ${OUT}.tmp ".TH ${title} 1 \"\" \"${version}\" \"Tessaro operator panel\"
.SH NAME
${NAME} \\- ${SUMMARY}
.SH SYNOPSIS
.nf
${synopsis}
.fi
.SH DESCRIPTION
.nf
${description}
.fi
.SH SEE ALSO
${SEE_ALSO}
")
execute_process(COMMAND gzip -9nc ${OUT}.tmp OUTPUT_FILE ${OUT} RESULT_VARIABLE status)
file(REMOVE ${OUT}.tmp)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${OUT}")
endif()
