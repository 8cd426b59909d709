# The presets page: Show up to the first painted frame at 1280 x 1024 on the sample
# installation, with the key pictures already decoded and decoded afresh, and with the page's
# creation, beside creating and showing an empty widget of the same size.
tessaro_bench(presets_show_bench SAMPLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/presets_show_bench.cpp
  LINK Tessaro Qt6::Widgets)
