# Variable access and data links on the embedded process-data server.
tessaro_bench(processdata_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/processdata_bench.cpp
  LINK tessaro_outside tessaro_values)
