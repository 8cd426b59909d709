# The brand list: a start with True on 100 brands and the Ok of edit mode storing 100 brands,
# each beside the same SQLite work done directly.
tessaro_bench(selection_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/selection_bench.cpp
  LINK tessaro_selection tessaro_widgets tessaro_settings tessaro_common tessaro_outside tessaro_values Qt6::Widgets SQLiteCpp)
