# The Debian packages, made by `cpack -G DEB` in the build folder, one per install component
# as Debian splits a library:
#
#   tessaro_<version>_<arch>.deb                   runtime: Tessaro.so.2 (with its shlibs file
#                                                  and ldconfig trigger), the programs, the
#                                                  sample installation, the unit and its groups,
#                                                  the documents and manual pages
#   tessaro-dev_<version>_<arch>.deb               development: the headers, the link
#                                                  Tessaro.so, the CMake package, Tessaro.pc
#   tessaro-designer-plugin_<version>_<arch>.deb   the Qt Designer plugin
#
# Their dependencies are the shared libraries that dpkg-shlibdeps finds the programs and
# libraries linked against, and the packages that they load at run time without linking them:
# the fonts, Qt's platform plugins and the client libraries loaded on first use.
#
# The maintainer field comes from TESSARO_PACKAGE_MAINTAINER (by default from Debian's
# DEBFULLNAME and DEBEMAIL of the building account):
#   cmake -DTESSARO_PACKAGE_MAINTAINER="Jane Doe <jane@plant.example>" ...
if(DEFINED ENV{DEBEMAIL} AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
  if(DEFINED ENV{DEBFULLNAME} AND NOT "$ENV{DEBFULLNAME}" STREQUAL "")
    set(tessaro_default_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  else()
    set(tessaro_default_maintainer "Tessaro maintainers <$ENV{DEBEMAIL}>")
  endif()
else()
  set(tessaro_default_maintainer "Tessaro maintainers <tessaro-maintainers@example.org>")
endif()
set(TESSARO_PACKAGE_MAINTAINER "${tessaro_default_maintainer}" CACHE STRING
    "Maintainer field of the Debian packages: Name <address>")
if(NOT TESSARO_PACKAGE_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
  message(FATAL_ERROR "TESSARO_PACKAGE_MAINTAINER must read 'Name <address>', not '${TESSARO_PACKAGE_MAINTAINER}'")
endif()
if(TESSARO_PACKAGE_MAINTAINER MATCHES "@example\\.org>$")
  message(STATUS "Debian packages: maintainer is the placeholder ${TESSARO_PACKAGE_MAINTAINER}; "
                 "set TESSARO_PACKAGE_MAINTAINER (or DEBFULLNAME and DEBEMAIL) for a release")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessaro)
set(CPACK_PACKAGE_VENDOR "Tessaro operator panel")
set(CPACK_PACKAGE_CONTACT "${TESSARO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TESSARO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "operator panel presets page and brand list (Qt 6 widgets)")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development designer)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Tessaro.so.2 of this build, which the programs and the Designer plugin link; the dependency
# on it is the exact version of the runtime package (below), not the one shlibdeps would find.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/lib)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
set(tessaro_exact "${PROJECT_VERSION}")

# Runtime.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME tessaro)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION misc)
# (Each description follows the common summary line, CPACK_PACKAGE_DESCRIPTION_SUMMARY.)
set(CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "The Tessaro library of two operator-panel controls (the presets page and the
paged brand list); the panel application tessaro-panel with a sample
installation and a systemd unit for panel PCs (disabled), the maintenance
command tessaro-admin, the widget gallery tessaro-gallery, the machine-line
simulator tessaro-line-sim for the plant link over an MQTT broker and
tessaro-line-check, which checks a live line against the line contract.")
# libwmf maps its default fonts (URW base 35) for every metafile; the panel names DejaVu Sans.
# The platform plugins that the unit and docs/panel.md name, by the Debian 12 package that
# brings each: eglfs (with its KMS back ends) in libqt6opengl6, vnc in qt6-qpa-plugins; linuxfb
# (and offscreen, xcb) come with libqt6gui6, a dependency through dpkg-shlibdeps.
# PostgreSQL's client library for the brand master, which the programs load on first use
# (outside/brandmaster/libpq_library) rather than link, so dpkg-shlibdeps does not see it; the
# plant link's MQTT client library and OpenSSL, loaded on first use the same way
# (outside/mqtt/mosquitto_library, outside/mqtt/openssl_library).
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS
    "fonts-dejavu-core, fonts-urw-base35, libqt6opengl6, qt6-qpa-plugins, libpq5, libmosquitto1, libssl3")
# A broker for the plant link and the line simulator.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SUGGESTS "mosquitto, tessaro-dev, tessaro-designer-plugin")
# The shlibs file of Tessaro.so.2 (and with it the ldconfig trigger): a package built against
# this version needs this version or later of the same major version.
# The trigger has ldconfig make the loader's link Tessaro.so.2 and its cache entry.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/debian/postinst ${PROJECT_SOURCE_DIR}/packaging/debian/prerm
    ${PROJECT_SOURCE_DIR}/packaging/debian/postrm ${PROJECT_SOURCE_DIR}/packaging/debian/triggers)

# Development. Version 1.0.0 was one package holding these files too.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME tessaro-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "tessaro (= ${tessaro_exact}), qt6-base-dev")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_REPLACES "tessaro (<< 1.1.0)")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_BREAKS "tessaro (<< 1.1.0)")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "This package holds the development files: the headers of the Tessaro
library, the link Tessaro.so, its CMake package (find_package(Tessaro)) and
its pkg-config file (Tessaro.pc), for host applications that place the
presets page and the brand list.")

# The Designer plugin.
set(CPACK_DEBIAN_DESIGNER_PACKAGE_NAME tessaro-designer-plugin)
set(CPACK_DEBIAN_DESIGNER_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_DESIGNER_PACKAGE_DEPENDS "tessaro (= ${tessaro_exact})")
set(CPACK_DEBIAN_DESIGNER_PACKAGE_REPLACES "tessaro (<< 1.1.0)")
set(CPACK_DEBIAN_DESIGNER_PACKAGE_BREAKS "tessaro (<< 1.1.0)")
set(CPACK_DEBIAN_DESIGNER_PACKAGE_SUGGESTS "designer-qt6")
set(CPACK_COMPONENT_DESIGNER_DESCRIPTION
    "This package holds the Qt Designer plugin: the Tessaro and Selection
controls in Qt Designer's widget box, for forms that a host application
compiles with uic or loads with QUiLoader.")

# Each package's copyright file and Debian changelog (/usr/share/doc/PACKAGE/).
set(TESSARO_PACKAGE_DATE "Sat, 02 Jan 2027 09:00:00 +0000")
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
execute_process(COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/packaging/changelog
                OUTPUT_FILE ${PROJECT_BINARY_DIR}/packaging/changelog.gz RESULT_VARIABLE gzip_status)
if(NOT gzip_status EQUAL 0)
  message(FATAL_ERROR "gzip failed on the Debian changelog")
endif()
foreach(pair runtime:tessaro development:tessaro-dev designer:tessaro-designer-plugin)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 component)
  list(GET pair 1 package)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()
include(CPack)
