# INI files and preset definitions: the line image against reading and splitting the same
# bytes, single-entry reads against QSettings, and the load and save of 350 definitions.
foreach(name settings_ini_bench settings_defs_bench)
  tessaro_bench(${name}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${name}.cpp
    LINK tessaro_settings tessaro_widgets tessaro_common tessaro_outside tessaro_values)
endforeach()
