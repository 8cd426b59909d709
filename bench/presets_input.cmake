# Operator input on the presets page, side by side with its floors: a touch on the timer field
# to the input mask painted (beside an empty widget of the mask's size shown), a key of the
# on-screen keyboard to the input line repainted (beside the line's pixels painted once), key
# 10 writing the timer to five machines and the INI file (beside the same writes made
# directly), a touch on a brand row to the list of 100 brands painted (beside one prepared
# read of the rows and the list's pixels painted once), and Ok to the brand rows repainted
# green (beside the four rows' pixels painted once).
tessaro_bench(presets_input_bench SAMPLE
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/presets_input_bench.cpp
  LINK Tessaro Qt6::Widgets Qt6::Test)
