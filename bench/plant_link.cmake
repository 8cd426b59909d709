# The plant link against a real mosquitto broker and the line simulator, both started by the
# program itself: reads beside the embedded server's, and a write on one panel to OnNewData on
# another, alone and with fifty more panels on the broker.
tessaro_bench(plant_link_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/plant_link_bench.cpp
  LINK tessaro_outside tessaro_values GTest::gtest PkgConfig::MOSQUITTO)
target_include_directories(plant_link_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(plant_link_bench PRIVATE TESSARO_LINE_SIM="$<TARGET_FILE:tessaro-line-sim>")
add_dependencies(plant_link_bench tessaro-line-sim)
