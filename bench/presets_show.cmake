# The presets page: Show up to the first painted frame at 1280 x 1024 on the sample
# installation, beside showing an empty widget of the same size.
tessaro_bench(presets_show_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/presets_show_bench.cpp
  LINK Tessaro Qt6::Widgets)
target_include_directories(presets_show_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(presets_show_bench PRIVATE TESSARO_SAMPLE_DIR="${TESSARO_SAMPLE_DIR}")
add_dependencies(presets_show_bench sample_installation)
