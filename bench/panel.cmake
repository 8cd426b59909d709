# tessaro-panel --screenshot from start to exit at the three widths, beside the program's own
# start and exit without Qt (--help), the floor of starting it at all.
tessaro_bench(panel_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/panel_bench.cpp
  LINK Qt6::Core)
target_compile_definitions(panel_bench PRIVATE TESSARO_PANEL_PROGRAM="$<TARGET_FILE:tessaro-panel>")
add_dependencies(panel_bench tessaro-panel)
