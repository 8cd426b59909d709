# The panel kit: a language text looked up as every label paint does it (beside a bare hash
# lookup), a label painted, one keyboard key from the touch to the repainted input line, and
# the whole keyboard painted at 1280 pixels.
tessaro_bench(kit_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/kit_bench.cpp
  LINK tessaro_widgets tessaro_common tessaro_outside tessaro_values Qt6::Widgets)
