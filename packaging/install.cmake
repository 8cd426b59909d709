# What cmake --install puts in place beside the library and its development files
# (api/CMakeLists.txt): the programs, the sample installation, the systemd unit of the panel
# and the Designer plugin (designer/CMakeLists.txt).
#
#   <prefix>/bin/tessaro-panel, tessaro-admin, tessaro-gallery
#   <prefix>/bin/tessaro-line-sim             the machine line on an MQTT broker (docs/plant-link.md)
#   <prefix>/lib/tessaro-metafile             the metafile helper, beside the library
#   <prefix>/share/tessaro/sample/             the sample installation with its databases
#   <prefix>/lib/systemd/system/tessaro-panel.service   (disabled; see docs/panel.md)
#   <prefix>/lib/sysusers.d/tessaro-panel.conf          the groups render and input

# The programs find Tessaro.so in the library folder of their prefix, wherever it is installed.
file(RELATIVE_PATH tessaro_bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(tessaro-panel tessaro-admin tessaro-gallery PROPERTIES
                      INSTALL_RPATH "$ORIGIN/${tessaro_bin_to_lib}")
install(TARGETS tessaro-panel tessaro-admin tessaro-gallery
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
# The simulator carries the layers it needs inside it and links no Tessaro.so.
install(TARGETS tessaro-line-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)

# The library starts the metafile helper from its own folder (outside/host/metafile_picture.h).
install(TARGETS tessaro-metafile RUNTIME DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime)

# The sample installation as the build made it (databases from their SQL scripts). The
# programs look for it at <prefix>/share/tessaro/sample when no --root is given.
install(DIRECTORY ${PROJECT_BINARY_DIR}/sample/ DESTINATION ${TESSARO_SAMPLE_INSTALL_DIR}
        COMPONENT runtime)

# Runs the panel full-screen on a panel PC; installed disabled (docs/panel.md). The groups of
# its devices, for systemd-sysusers where udev has not made them.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tessaro-panel.service
        DESTINATION lib/systemd/system COMPONENT runtime)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tessaro-panel.sysusers
        DESTINATION lib/sysusers.d RENAME tessaro-panel.conf COMPONENT runtime)

# The documents that the unit and the programs' help refer to.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/panel.md
              ${PROJECT_SOURCE_DIR}/docs/plant-link.md ${PROJECT_SOURCE_DIR}/docs/processdata.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)
