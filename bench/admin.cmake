# tessaro-admin's start, brands export and import of 100, 1,000 and 10,000 brands, each beside
# the sqlite3 program doing the same (the peer) and a bare program started and ended.
tessaro_bench(admin_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/admin_bench.cpp
  LINK SQLiteCpp)
target_compile_definitions(admin_bench PRIVATE TESSARO_ADMIN_PROGRAM="$<TARGET_FILE:tessaro-admin>"
                           TESSARO_SAMPLE_DIR="${TESSARO_SAMPLE_DIR}")
add_dependencies(admin_bench tessaro-admin sample_installation)
