# The change log: one write's records appended, against inserting them on an open connection.
tessaro_bench(change_log_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/change_log_bench.cpp
  LINK tessaro_settings tessaro_widgets tessaro_common tessaro_outside tessaro_values)
