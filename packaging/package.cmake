# The Debian package, made by `cpack -G DEB` in the build folder: tessaro_<version>_<arch>.deb
# with everything that cmake --install puts in place under /usr (the library, its headers and
# CMake package, the Designer plugin, the programs with the line simulator, the sample
# installation, the systemd unit and the documents). Its dependencies are the shared
# libraries that dpkg-shlibdeps finds the programs and libraries linked against (libmosquitto
# of the plant link among them), and the packages that they load at run time without linking
# them: the fonts and Qt's platform plugins.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessaro)
set(CPACK_PACKAGE_VENDOR "Tessaro operator panel")
set(CPACK_PACKAGE_CONTACT "Tessaro maintainers <tessaro@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Operator panel presets page and brand list (Qt 6 widgets)")
set(CPACK_PACKAGE_DESCRIPTION
    "The Tessaro library of two operator-panel controls (the presets page and the paged brand
list) with its headers, CMake package and Qt Designer plugin; the panel application
tessaro-panel with a sample installation and a systemd unit for panel PCs (disabled), the
maintenance command tessaro-admin, the widget gallery tessaro-gallery and the machine-line
simulator tessaro-line-sim for the plant link over an MQTT broker.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libwmf maps its default fonts (URW base 35) for every metafile; the panel names DejaVu Sans.
# The platform plugins that the unit and docs/panel.md name, by the Debian 12 package that
# brings each: eglfs (with its KMS back ends) in libqt6opengl6, vnc in qt6-qpa-plugins; linuxfb
# (and offscreen, xcb) come with libqt6gui6, a dependency through dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-urw-base35, libqt6opengl6, qt6-qpa-plugins")
# What a host application's build needs beyond the package itself, Designer, and a broker
# for the plant link and the line simulator.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-base-dev, designer-qt6, mosquitto")
include(CPack)
