# Resolving installed file names against a plain stat of the same path.
tessaro_bench(foundation_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/foundation_bench.cpp
  LINK tessaro_outside tessaro_values)
