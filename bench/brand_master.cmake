# The brand master on a real PostgreSQL server: the list into the copy beside a bare SELECT and
# the store's write-back, and a change reaching 200 panels.
tessaro_bench(brand_master_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/brand_master_bench.cpp
  LINK tessaro_selection tessaro_widgets tessaro_settings tessaro_common tessaro_outside tessaro_values Qt6::Widgets SQLiteCpp
       GTest::gtest PkgConfig::LIBPQ)
