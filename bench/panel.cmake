# tessaro-panel --screenshot from start to exit at the three widths, beside the program's own
# start and exit without Qt (--help), the floor of starting it at all; and its start to the
# first painted frame beside an empty Qt Widgets window's (the peer) and a bare program's.
add_executable(empty_window ${CMAKE_CURRENT_LIST_DIR}/empty_window.cpp)
target_link_libraries(empty_window PRIVATE Qt6::Widgets tessaro_warnings)
tessaro_bench(panel_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/panel_bench.cpp
  LINK Qt6::Core)
target_compile_definitions(panel_bench PRIVATE TESSARO_PANEL_PROGRAM="$<TARGET_FILE:tessaro-panel>"
                           TESSARO_EMPTY_WINDOW_PROGRAM="$<TARGET_FILE:empty_window>")
add_dependencies(panel_bench tessaro-panel empty_window)
