# tessaro-admin's start, brands export and import of 100, 1,000 and 10,000 brands, each beside
# the sqlite3 program doing the same (the peer) and a bare program started and ended.
tessaro_bench(admin_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/admin_bench.cpp
  LINK SQLiteCpp)
target_compile_definitions(admin_bench PRIVATE TESSARO_ADMIN_PROGRAM="$<TARGET_FILE:tessaro-admin>"
                           TESSARO_SAMPLE_DIR="${TESSARO_SAMPLE_DIR}")
# An empty Qt Core program on the tool's libraries, to show what of the start is Qt's own.
add_executable(empty_core_program ${CMAKE_CURRENT_LIST_DIR}/empty_core_program.cpp)
target_link_libraries(empty_core_program PRIVATE Qt6::Core SQLite::SQLite3 tessaro_warnings)
# Linked even though it calls nothing of SQLite, as the tool loads it.
target_link_options(empty_core_program PRIVATE LINKER:--no-as-needed)
target_compile_definitions(admin_bench PRIVATE TESSARO_EMPTY_CORE_PROGRAM="$<TARGET_FILE:empty_core_program>")
add_dependencies(admin_bench tessaro-admin sample_installation empty_core_program)
