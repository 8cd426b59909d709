# The host of docs/integration.md ("A host application"), as written there: its CMakeLists.txt
# and main.cpp are the section's cmake and cpp blocks. Built against the build installed into
# a temporary prefix and run on the offscreen platform for three seconds: it must still run
# then (app.exec()), with no error report and no message box on standard error.
#
# cmake -DBUILD_DIR=... -DDOC=... -DEXAMPLE_FORM=... -DGENERATOR=... [-DHOST_LINK_FLAGS=...] -P documented_host.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/run_step.cmake)
work_dir(documented-host)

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

# The document's other C++ blocks are fragments of a host (the plant link, a form through uic
# and through QUiLoader): each compiles as written in a function of its own, where `root`,
# `parent` and `window` are a host's, with its #include lines on top and the example form for
# uic's Ui::PanelForm.
# (";" stands in for a list separator in CMake: held as another character while the blocks are a list)
string(REPLACE ";" "@SEMICOLON@" guarded "${doc}")
string(REGEX MATCHALL "\n *```cpp\n[^`]*```" blocks "${guarded}")
list(LENGTH blocks count)
if(count LESS 4)
  message(FATAL_ERROR "expected the host and three fragments in ${DOC}, found ${count} C++ blocks")
endif()
set(includes "#include <TessaroComponents.h>\n#include <TessaroForms.h>\n#include <TessaroPlantLink.h>\n#include \"ui_panel_form.h\"\n#include <QFile>\n#include <QUiLoader>\n")
set(bodies "")
set(n 0)
foreach(block ${blocks})
  string(REGEX REPLACE "^\n( *)```cpp\n" "" body "${block}")
  string(REGEX REPLACE "```$" "" body "${body}")
  string(REPLACE "@SEMICOLON@" ";" body "${body}")
  string(REGEX REPLACE "(^|\n)  " "\\1" body "${body}")
  if(body MATCHES "int main\\(")
    continue()
  endif()
  math(EXPR n "${n} + 1")
  string(REGEX MATCHALL "#include [^\n]*" lines "${body}")
  foreach(line ${lines})
    string(APPEND includes "${line}\n")
  endforeach()
  string(REGEX REPLACE "#include [^\n]*" "" body "${body}")
  string(APPEND bodies "[[maybe_unused]] void fragment${n}(const QString& root, QWidget* parent, QWidget& window) {\n"
         "    (void)root; (void)parent; (void)window;\n${body}}\n")
endforeach()
file(WRITE ${WORK_DIR}/source/fragments.cpp "${includes}\n${bodies}")
file(COPY ${EXAMPLE_FORM} DESTINATION ${WORK_DIR}/source)
file(APPEND ${WORK_DIR}/source/CMakeLists.txt "
# (the test's own: the document's fragments, compiled)
find_package(Qt6 REQUIRED COMPONENTS UiTools)
add_library(fragments OBJECT fragments.cpp panel_form.ui)
set_target_properties(fragments PROPERTIES AUTOUIC ON)
target_link_libraries(fragments PRIVATE Tessaro::Tessaro Qt6::UiTools)
")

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
