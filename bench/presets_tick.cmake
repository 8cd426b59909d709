# The presets page's cyclic refresh (WerteLesen(True), five machines, embedded server) beside
# its floor (one stat of "Parameter\Program.ini", the switch's read and the five machines' timers read), and the repaints
# of a tick whose values did not change.
tessaro_bench(presets_tick_bench SAMPLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/presets_tick_bench.cpp
  LINK Tessaro Qt6::Widgets)
