# The installed headers leave the global namespace to the host: everything they declare is in
# the namespace tessaro, except the controls' namespace TessaroControls and their Designer
# names Tessaro and Selection (TessaroForms.h). The build is installed into a temporary
# prefix, and against that prefix alone
# - a host whose own global types and functions have the library's names (Variant, Failure,
#   Event, componentFactories …, global_names_host.cpp) includes every installed header, builds
#   with find_package(Tessaro) and runs;
# - every installed header is preprocessed with the flags of the installed Tessaro.pc, and each
#   declaration that the installed headers make at global scope is listed: anything but the
#   namespaces and the two using-declarations above fails the test, named.
#
# cmake -DBUILD_DIR=... -DHOST_SOURCE=... -DGENERATOR=... -DCXX=... -DLIBDIR=... [-DHOST_LINK_FLAGS=...]
#       -P global_namespace.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/run_step.cmake)
work_dir(global-names)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# Every installed header, whatever the installation lists today.
set(include_dir ${prefix}/include/Tessaro)
file(GLOB_RECURSE headers RELATIVE ${include_dir} ${include_dir}/*.h)
list(LENGTH headers count)
if(count LESS 4)
  message(FATAL_ERROR "only ${count} headers installed in ${include_dir}")
endif()
set(all_headers "#pragma once\n")
foreach(header ${headers})
  string(APPEND all_headers "#include <${header}>\n")
endforeach()
file(WRITE ${WORK_DIR}/source/all_headers.h "${all_headers}")
file(COPY ${HOST_SOURCE} DESTINATION ${WORK_DIR}/source)
get_filename_component(host_file ${HOST_SOURCE} NAME)
file(WRITE ${WORK_DIR}/source/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(global_names_host LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(Tessaro REQUIRED)
add_executable(host ${host_file} all_headers.h)
target_link_libraries(host PRIVATE Tessaro::Tessaro)
")

# The host with the library's names as its own.
run(${CMAKE_COMMAND} -S ${WORK_DIR}/source -B ${WORK_DIR}/build -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_BUILD_TYPE=Release "-DCMAKE_EXE_LINKER_FLAGS=${HOST_LINK_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${WORK_DIR}/build/host)
string(FIND "${run_output}" "host 1 1 2, library 2 5, controls 1" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the host did not see its own names beside the library's:\n${run_output}")
endif()

# What the installed headers declare at global scope, from the preprocessed text of every
# one of them (the parts that come from Qt and the standard library left out).
set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
run(pkg-config --cflags Tessaro)
string(STRIP "${run_output}" pc_flags)
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
run(${CXX} -std=c++20 -fPIC -E ${pc_flags} -x c++ ${WORK_DIR}/source/all_headers.h -o ${WORK_DIR}/all.ii)
file(READ ${WORK_DIR}/all.ii text)
# One list item per line: ";" becomes "@" (the end of a declaration below), brackets parentheses
# (CMake's lists keep a ";" inside brackets, and a bracket means nothing here).
string(REPLACE ";" "@" text "${text}")
string(REPLACE "[" "(" text "${text}")
string(REPLACE "]" ")" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(ours "")
set(keep FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^# [0-9]+ \"([^\"]*)\"")
    # (the prefix as Tessaro.pc names it: ".../lib/pkgconfig/../../include/Tessaro/...")
    string(FIND "${CMAKE_MATCH_1}" "${prefix}/" at)
    string(FIND "${CMAKE_MATCH_1}" "/include/Tessaro/" in)
    if(at EQUAL 0 AND NOT in EQUAL -1)
      set(keep TRUE)
    else()
      set(keep FALSE)
    endif()
  elseif(keep)
    string(APPEND ours "${line}\n")
  endif()
endforeach()
# Literals hold no declarations, and may hold braces.
string(REGEX REPLACE "\"([^\"\\\\]|\\\\.)*\"" "\"\"" ours "${ours}")
string(REGEX REPLACE "'([^'\\\\]|\\\\.)+'" "''" ours "${ours}")
string(REGEX MATCHALL "[{}@]|[^{}@]+" tokens "${ours}")

# Braces nest; at depth 0 only these may open a block or end a declaration.
set(allowed_blocks "namespace tessaro" "namespace tessaro::language" "namespace TessaroControls")
set(allowed_declarations "using TessaroControls::Selection" "using TessaroControls::Tessaro")
set(depth 0)
set(pending "")
set(found "")
set(global "")
foreach(token IN LISTS tokens)
  if(token STREQUAL "{" OR token STREQUAL "@")
    if(depth EQUAL 0)
      string(REGEX REPLACE "[ \t\n]+" " " pending "${pending}")
      string(STRIP "${pending}" pending)
      if(token STREQUAL "{")
        set(allowed ${allowed_blocks})
      else()
        set(allowed ${allowed_declarations})
      endif()
      if(pending IN_LIST allowed)
        list(APPEND found "${pending}")
      elseif(NOT pending STREQUAL "")
        list(APPEND global "${pending}")
      endif()
    endif()
    if(token STREQUAL "{")
      math(EXPR depth "${depth} + 1")
    endif()
    set(pending "")
  elseif(token STREQUAL "}")
    math(EXPR depth "${depth} - 1")
    set(pending "")
  elseif(depth EQUAL 0)
    string(APPEND pending "${token}")
  endif()
endforeach()
string(REGEX REPLACE "[ \t\n]+" "" rest "${pending}")
if(NOT rest STREQUAL "")
  list(APPEND global "${pending}")
endif()
if(global)
  list(JOIN global "\n  " global)
  message(FATAL_ERROR "the installed headers declare in the global namespace:\n  ${global}")
endif()
# The scan saw the headers: the library's namespace and the Designer names.
foreach(expected "namespace tessaro" "namespace TessaroControls" "using TessaroControls::Tessaro")
  if(NOT expected IN_LIST found)
    message(FATAL_ERROR "the preprocessed headers lack '${expected}' (found: ${found})")
  endif()
endforeach()
list(REMOVE_DUPLICATES found)
message("global scope of the installed headers: ${found}")
file(REMOVE_RECURSE ${WORK_DIR})
