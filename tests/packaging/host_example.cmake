# Installs the build into a temporary prefix and builds the host examples of examples/host
# (one in code, one from a Designer form through uic) from a copy outside the source tree
# against it, then runs them: the installed package alone must carry a host application
# (headers, CMake package, library, sample installation), on the embedded server or on the
# plant link.
#
# cmake -DBUILD_DIR=... -DEXAMPLE_DIR=... -DSOURCE_DIR=... -DGENERATOR=... [-DHOST_LINK_FLAGS=...]
#       -P host_example.cmake
# It works in a new folder of the system's temporary folder (outside both trees, so that the
# check below means something) and removes it when all went well.
include(${CMAKE_CURRENT_LIST_DIR}/run_step.cmake)
# The SONAME and the CMake package follow the major version.
string(REGEX MATCH "^([0-9]+)\\.([0-9]+)" version_prefix "${VERSION}")
set(major ${CMAKE_MATCH_1})
set(minor ${CMAKE_MATCH_2})

work_dir(host-example)
message("working in ${WORK_DIR}")
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
file(COPY ${EXAMPLE_DIR}/ DESTINATION ${WORK_DIR}/source)
run(${CMAKE_COMMAND} -S ${WORK_DIR}/source -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_EXE_LINKER_FLAGS=${HOST_LINK_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)

# Nothing of the host's build reaches into the library's source or build tree.
file(READ ${WORK_DIR}/build/compile_commands.json commands)
# (compile lines, and the link line of Ninja or of Makefiles)
set(build_lines "")
foreach(build_file build.ninja CMakeFiles/tessaro-host.dir/link.txt)
  if(EXISTS ${WORK_DIR}/build/${build_file})
    file(READ ${WORK_DIR}/build/${build_file} content)
    string(APPEND build_lines "${content}")
  endif()
endforeach()
foreach(tree ${SOURCE_DIR} ${BUILD_DIR})
  string(FIND "${commands}${build_lines}" "${tree}/" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the host's build names ${tree}")
  endif()
endforeach()

set(ENV{QT_QPA_PLATFORM} offscreen)
run(${WORK_DIR}/build/tessaro-host --screenshot ${WORK_DIR}/host.png)
message("${run_output}")
foreach(line "brand list started: yes" "presets page 1024x768, brand list 509x453")
  string(FIND "${run_output}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the host example did not say '${line}'")
  endif()
endforeach()
if(NOT EXISTS ${WORK_DIR}/host.png)
  message(FATAL_ERROR "no screenshot of the host's window")
endif()
# An option without its value is a bad command line, not a run on the defaults.
foreach(program tessaro-host tessaro-form-host)
  foreach(line "--screenshot" "--root;${WORK_DIR}/prefix/share/tessaro/sample;--screenshot")
    execute_process(COMMAND ${WORK_DIR}/build/${program} ${line} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET
                    TIMEOUT 30)
    if(NOT status EQUAL 2)
      message(FATAL_ERROR "${program} ${line}: exit status ${status}, not 2 (bad command line)")
    endif()
  endforeach()
endforeach()

# --link takes the plant link of the installed headers instead of the embedded server: an
# address without topic root is a bad command line, and a broker that is not there (a closed
# port of the loopback) leaves the host running on a link that says so and has no values.
foreach(program tessaro-host tessaro-form-host)
  execute_process(COMMAND ${WORK_DIR}/build/${program} --link mqtt://127.0.0.1:1883 RESULT_VARIABLE status
                  OUTPUT_QUIET ERROR_VARIABLE said TIMEOUT 30)
  string(FIND "${said}" "--link: the topic root is missing" at)
  if(NOT status EQUAL 2 OR at EQUAL -1)
    message(FATAL_ERROR "${program} --link without topic root: exit status ${status}, not 2 with the reason\n${said}")
  endif()
endforeach()
execute_process(COMMAND ${WORK_DIR}/build/tessaro-host --link mqtt://127.0.0.1:1/plant/line1 --screenshot ${WORK_DIR}/link.png
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE said TIMEOUT 60)
foreach(line "tessaro-host: plant link: The plant link cannot connect to mqtt://127.0.0.1:1/plant/line1"
             "The plant link to mqtt://127.0.0.1:1/plant/line1 has no values yet")
  string(FIND "${said}" "${line}" at)
  if(NOT status EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "tessaro-host on a plant link without broker: exit status ${status}, lacks '${line}'\n${out}\n${said}")
  endif()
endforeach()
if(NOT EXISTS ${WORK_DIR}/link.png)
  message(FATAL_ERROR "no screenshot of the host's window on the plant link")
endif()

# The Designer form, compiled with uic, creates both controls at their design size.
run(${WORK_DIR}/build/tessaro-form-host --screenshot ${WORK_DIR}/form.png)
message("${run_output}")
string(FIND "${run_output}" "form: presets page 1024x768, brand list 509x453, started: yes" at)
if(at EQUAL -1 OR NOT EXISTS ${WORK_DIR}/form.png)
  message(FATAL_ERROR "the form host did not show both controls")
endif()

# pkg-config alone, as a Make or Meson host builds: the host example compiled and linked
# with the flags of the installed Tessaro.pc (and a run path, as a prefix off the loader's
# path needs), needing the library by its SONAME.
set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
run(pkg-config --cflags --libs Tessaro)
string(STRIP "${run_output}" pc_flags)
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
run(pkg-config --variable=sampledir Tessaro)
string(STRIP "${run_output}" pc_sample)
separate_arguments(host_link UNIX_COMMAND "${HOST_LINK_FLAGS}")
run(${CXX} -std=c++20 -fPIC "-DTESSARO_SAMPLE_DIR=\"${pc_sample}\"" ${WORK_DIR}/source/main.cpp ${pc_flags}
    -Wl,-rpath,${prefix}/${LIBDIR} ${host_link} -o ${WORK_DIR}/pc-host)
run(readelf -d ${WORK_DIR}/pc-host)
string(FIND "${run_output}" "Shared library: [Tessaro.so.${major}]" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the pkg-config host does not need Tessaro.so.${major}:\n${run_output}")
endif()
run(${WORK_DIR}/pc-host --screenshot ${WORK_DIR}/pc-host.png)
string(FIND "${run_output}" "brand list started: yes" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the pkg-config host did not start the brand list:\n${run_output}")
endif()

# The CMake package takes any version of its major version at or above the one asked for, and
# refuses the next major version and the one before (hosts built against 1.x: 2.0 moved the
# interface into the namespace tessaro).
math(EXPR next "${major} + 1")
math(EXPR previous "${major} - 1")
set(refused ${next}.0 ${previous}.0)
foreach(asked ${major}.0 ${major}.${minor} ${refused})
  file(WRITE ${WORK_DIR}/version-${asked}/CMakeLists.txt
       "cmake_minimum_required(VERSION 3.25)\nproject(v LANGUAGES CXX)\nfind_package(Tessaro ${asked} REQUIRED)\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK_DIR}/version-${asked} -B ${WORK_DIR}/version-${asked}/build
                          -DCMAKE_PREFIX_PATH=${prefix}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  list(FIND refused ${asked} refused_at)
  if(NOT refused_at EQUAL -1)
    string(FIND "${err}" "compatible with requested version" at)
    if(status EQUAL 0 OR at EQUAL -1)
      message(FATAL_ERROR "find_package(Tessaro ${asked}) took version ${VERSION} (status ${status}):\n${err}")
    endif()
  elseif(NOT status EQUAL 0)
    message(FATAL_ERROR "find_package(Tessaro ${asked}) failed:\n${out}${err}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
