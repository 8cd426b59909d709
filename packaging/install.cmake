# What cmake --install puts in place beside the library and its development files
# (api/CMakeLists.txt): the programs, the sample installation, the systemd unit of the panel
# and the Designer plugin (designer/CMakeLists.txt).
#
#   <prefix>/bin/tessaro-panel, tessaro-admin, tessaro-gallery
#   <prefix>/bin/tessaro-line-sim             the machine line on an MQTT broker (docs/plant-link.md)
#   <prefix>/bin/tessaro-line-check           a live line checked against the line contract
#   <prefix>/bin/tessaro-update-installation  a plant's installation brought up to the sample
#   <prefix>/share/man/man1/                  the programs' manual pages
#   <prefix>/share/doc/tessaro/               README, CHANGELOG, docs/, examples/host/
#   <prefix>/lib/tessaro-metafile             the metafile helper, beside the library
#   <prefix>/share/tessaro/sample/             the sample installation with its databases
#   <prefix>/lib/systemd/system/tessaro-panel.service   (disabled; see docs/panel.md)
#   <prefix>/lib/sysusers.d/tessaro-panel.conf          the groups render and input

# The programs find Tessaro.so in the library folder of their prefix, wherever it is installed.
file(RELATIVE_PATH tessaro_bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(tessaro-panel tessaro-gallery PROPERTIES
                      INSTALL_RPATH "$ORIGIN/${tessaro_bin_to_lib}")
# tessaro-admin links no Tessaro.so: no search path of its own, which would cost each of its
# libraries a dozen failed look-ups at every start (and, padded in the build tree, the
# current folder's).
install(TARGETS tessaro-panel tessaro-admin tessaro-gallery
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
# The simulator carries the layers it needs inside it and links no Tessaro.so.
install(TARGETS tessaro-line-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(TARGETS tessaro-line-check RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)

# The library starts the metafile helper from its own folder (widgets/host/metafile_picture.h).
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

# The documents, laid out as in the source tree so that their links resolve: README.md and
# CHANGELOG.md, docs/ with its pictures and figures, and the host examples that
# docs/integration.md links to.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs COMPONENT runtime
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png" PATTERN "*.acl")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/host DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT runtime)

# The programs' manual pages, made from their --help (cmake/man_page.cmake).
set(tessaro_man_pages
  "tessaro-panel|show the presets page on a panel PC|tessaro-admin(1), /usr/share/doc/tessaro/docs/panel.md"
  "tessaro-admin|maintain a Tessaro installation: INI entries, preset definitions, brands, change log|tessaro-panel(1), /usr/share/doc/tessaro/docs/settings-reference.md"
  "tessaro-gallery|render the panel widgets to PNG files|tessaro-panel(1)"
  "tessaro-line-sim|simulate the machine line on an MQTT broker|tessaro-panel(1), /usr/share/doc/tessaro/docs/plant-link.md"
  "tessaro-line-check|check a live machine line on an MQTT broker against the line contract|tessaro-line-sim(1), /usr/share/doc/tessaro/docs/plant-link.md"
  "tessaro-update-installation|bring a plant's installation up to a newer sample|tessaro-panel(1), /usr/share/doc/tessaro/docs/panel.md")
set(tessaro_man_files)
foreach(entry ${tessaro_man_pages})
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 program)
  list(GET entry 1 summary)
  list(GET entry 2 see_also)
  set(out ${PROJECT_BINARY_DIR}/man/${program}.1.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program} "-DSUMMARY=${summary}"
            "-DSEE_ALSO=${see_also}" -DOUT=${out} -P ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake
    DEPENDS ${program} ${PROJECT_SOURCE_DIR}/cmake/man_page.cmake
    COMMENT "Manual page of ${program}" VERBATIM)
  list(APPEND tessaro_man_files ${out})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${tessaro_man_files})
install(FILES ${tessaro_man_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
