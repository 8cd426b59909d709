# The presets page's cyclic refresh (WerteLesen(True), five machines, embedded server) beside
# its floor (reading "Parameter\Program.ini" once plus five variable writes), and the repaints
# of a tick whose values did not change.
tessaro_bench(presets_tick_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/presets_tick_bench.cpp
  LINK Tessaro Qt6::Widgets)
target_include_directories(presets_tick_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(presets_tick_bench PRIVATE TESSARO_SAMPLE_DIR="${TESSARO_SAMPLE_DIR}")
add_dependencies(presets_tick_bench sample_installation)
