# Makes the Debian packages with cpack -G DEB into a temporary folder, checks their control
# fields, scripts and contents, has lintian and systemd-analyze look at them where they are
# installed, unpacks them and runs the programs from the unpacked tree on the packaged sample
# installation. (Installing them with apt-get into a bare Debian 12 is the test
# Package.BareDebianRootInstallsThePackages.)
#
# cmake -DBUILD_DIR=... -DWORK_DIR=... -DVERSION=... -DUNIT=... -DQT_PLUGIN_DIR=... -P debian_package.cmake
include(${CMAKE_CURRENT_LIST_DIR}/run_step.cmake)
# The SONAME follows the major version.
string(REGEX MATCH "^[0-9]+" major "${VERSION}")
function(expect text what)
  foreach(item ${ARGN})
    string(FIND "${text}" "${item}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${what} lacks '${item}':\n${text}")
    endif()
  endforeach()
endfunction()
function(expect_not text what)
  foreach(item ${ARGN})
    string(FIND "${text}" "${item}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${what} holds '${item}':\n${text}")
    endif()
  endforeach()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
run(cpack -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR})
foreach(package tessaro tessaro-dev tessaro-designer-plugin)
  file(GLOB deb ${WORK_DIR}/${package}_${VERSION}_*.deb)
  list(LENGTH deb count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one ${package}_${VERSION}_*.deb in ${WORK_DIR}, found: ${deb}")
  endif()
  set(deb_${package} ${deb})
endforeach()
file(GLOB debs ${WORK_DIR}/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "expected three packages, found: ${debs}")
endif()
set(runtime ${deb_tessaro})
set(development ${deb_tessaro-dev})
set(designer ${deb_tessaro-designer-plugin})

# Runtime: its libraries' and run-time dependencies; the shlibs file of Tessaro.so.MAJOR and the
# ldconfig trigger.
run(dpkg-deb -f ${runtime} Package Depends Maintainer)
expect("${run_output}" "runtime control fields" "Package: tessaro\n" "libqt6widgets6" "libsqlite3-0" "libwmf-0.2-7"
       "libmosquitto1" "libssl3" "libpq5" "fonts-urw-base35" "fonts-dejavu-core" "qt6-qpa-plugins")
if(NOT run_output MATCHES "Maintainer: [^<\n]+ <[^@>\n]+@[^>\n]+>")
  message(FATAL_ERROR "no maintainer with an address:\n${run_output}")
endif()
run(dpkg-deb -e ${runtime} ${WORK_DIR}/control)
file(READ ${WORK_DIR}/control/shlibs shlibs)
if(NOT shlibs STREQUAL "Tessaro ${major} tessaro (>= ${VERSION})\n")
  message(FATAL_ERROR "the shlibs file reads '${shlibs}'")
endif()
file(READ ${WORK_DIR}/control/triggers triggers)
expect("${triggers}" "triggers" "activate-noawait ldconfig")
# The others need the very runtime package they were built with.
foreach(package development designer)
  run(dpkg-deb -f ${${package}} Depends)
  expect("${run_output}" "${package} Depends" "tessaro (= ${VERSION})")
endforeach()

# Every platform plugin that the unit and the docs name comes from a package that the package
# depends on: the package that holds the plugin on this machine is named among the Depends.
file(READ ${UNIT} unit)
if(NOT unit MATCHES "QT_QPA_PLATFORM=([a-z]+)")
  message(FATAL_ERROR "the unit names no platform")
endif()
set(platforms ${CMAKE_MATCH_1} eglfs linuxfb vnc)
list(REMOVE_DUPLICATES platforms)
run(dpkg-deb -f ${runtime} Depends)
set(depends "${run_output}")
foreach(platform ${platforms})
  set(plugin ${QT_PLUGIN_DIR}/platforms/libq${platform}.so)
  if(NOT EXISTS ${plugin})
    message(FATAL_ERROR "no ${platform} plugin on this machine (${plugin}): run scripts/setup.sh")
  endif()
  run(dpkg-query -S ${plugin})
  string(REGEX REPLACE ":.*" "" owner "${run_output}")
  if(NOT depends MATCHES "(^|[ ,])${owner}([ ,(]|\n|$)")
    message(FATAL_ERROR "the ${platform} plugin is in ${owner}, which the package does not depend on:\n${depends}")
  endif()
endforeach()

# Contents, split as Debian splits a library: the runtime has the library under its SONAME
# and the programs; the development files have the link Tessaro.so, the headers, the CMake
# package and Tessaro.pc; the Designer plugin sits in Qt's plugin folder.
run(dpkg-deb -c ${runtime})
set(runtime_files "${run_output}")
expect("${runtime_files}" "runtime contents"
       ./usr/lib/Tessaro.so.${VERSION} "./usr/lib/Tessaro.so.${major} -> Tessaro.so.${VERSION}" ./usr/lib/tessaro-metafile
       ./usr/bin/tessaro-panel ./usr/bin/tessaro-admin ./usr/bin/tessaro-gallery ./usr/bin/tessaro-line-sim
       ./usr/bin/tessaro-line-check ./usr/share/man/man1/tessaro-line-check.1.gz
       ./usr/share/tessaro/sample/Parameter/Brand.mdb ./usr/share/tessaro/sample/Tessaro/Tessaro.mdb
       ./usr/lib/systemd/system/tessaro-panel.service ./usr/lib/sysusers.d/tessaro-panel.conf
       ./usr/share/doc/tessaro/README.md ./usr/share/doc/tessaro/CHANGELOG.md
       ./usr/share/doc/tessaro/docs/panel.md ./usr/share/doc/tessaro/docs/integration.md
       ./usr/share/doc/tessaro/docs/screenshots/panel-1024.png ./usr/share/doc/tessaro/examples/host/main.cpp
       ./usr/share/man/man1/tessaro-panel.1.gz ./usr/share/man/man1/tessaro-admin.1.gz
       ./usr/share/man/man1/tessaro-gallery.1.gz ./usr/share/man/man1/tessaro-line-sim.1.gz
       ./usr/bin/tessaro-update-installation ./usr/share/man/man1/tessaro-update-installation.1.gz
       ./usr/share/doc/tessaro/copyright ./usr/share/doc/tessaro/changelog.gz)
expect_not("${runtime_files}" "runtime contents" ./usr/include/ ./usr/lib/cmake/ ./usr/lib/pkgconfig/
           "./usr/lib/Tessaro.so " tessaro_designer)
run(dpkg-deb -c ${development})
set(development_files "${run_output}")
expect("${development_files}" "development contents"
       "./usr/lib/Tessaro.so -> Tessaro.so.${major}" ./usr/include/Tessaro/TessaroControls.h
       ./usr/include/Tessaro/TessaroComponents.h ./usr/include/Tessaro/TessaroPlantLink.h
       ./usr/lib/cmake/Tessaro/TessaroConfig.cmake ./usr/lib/pkgconfig/Tessaro.pc
       ./usr/share/doc/tessaro-dev/copyright ./usr/share/doc/tessaro-dev/changelog.gz)
expect_not("${development_files}" "development contents" ./usr/bin/ ./usr/share/tessaro/ "Tessaro.so.${VERSION}")
# Only what a host needs is public: none of the layers' own headers.
foreach(private presets/ selection/ settings/ common/ outside/host/ widgets/host/ widgets/panel/ outside/mqtt/)
  expect_not("${development_files}" "development contents" "./usr/include/Tessaro/${private}")
endforeach()
run(dpkg-deb -c ${designer})
if(NOT run_output MATCHES "\\./usr/lib/[^/\n]+/qt6/plugins/designer/[^\n]*tessaro_designer\\.so")
  message(FATAL_ERROR "the Designer package lacks the plugin in Qt's plugin folder:\n${run_output}")
endif()
expect("${run_output}" "Designer plugin contents" ./usr/share/doc/tessaro-designer-plugin/copyright)

# The packages as installed, unpacked into one tree.
set(tree ${WORK_DIR}/tree)
foreach(deb ${debs})
  run(dpkg-deb -x ${deb} ${tree})
endforeach()

# The unit as systemd reads it, in a root that has the unit, its programs and the system's own
# units (sysinit.target, getty@.service): no warning at all.
find_program(SYSTEMD_ANALYZE systemd-analyze)
if(SYSTEMD_ANALYZE AND EXISTS /usr/lib/systemd/system/sysinit.target)
  set(root ${WORK_DIR}/unit-root)
  file(COPY ${tree}/ DESTINATION ${root})
  # (cp: unit names hold backslashes, which CMake's file(COPY) takes for escapes)
  run(cp -a --no-clobber /usr/lib/systemd/system/. ${root}/usr/lib/systemd/system/)
  file(COPY /bin/sh DESTINATION ${root}/bin FOLLOW_SYMLINK_CHAIN)
  # (--man=no: the manual page is in the root, which man does not search)
  execute_process(COMMAND ${SYSTEMD_ANALYZE} verify --man=no --root=${root} /usr/lib/systemd/system/tessaro-panel.service
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "systemd-analyze verify of the unit (status ${status}):\n${out}${err}")
  endif()
  # Hardened to an exposure of 5 or below.
  execute_process(COMMAND ${SYSTEMD_ANALYZE} security --offline=yes --root=${root} --threshold=50 --no-pager
                          tessaro-panel.service
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "systemd-analyze security rates the unit above 5:\n${out}${err}")
  endif()
  string(REGEX MATCH "Overall exposure level for tessaro-panel.service: [0-9.]+" level "${out}")
  message("${level}")
else()
  message("systemd-analyze or the system's units missing: the unit is not verified here")
endif()

# lintian: no error on any of the three packages.
find_program(LINTIAN lintian)
if(LINTIAN)
  execute_process(COMMAND ${LINTIAN} --allow-root --fail-on error ${debs}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("lintian:\n${out}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "lintian found errors (status ${status}):\n${out}${err}")
  endif()
else()
  message(FATAL_ERROR "lintian is missing: run scripts/setup.sh")
endif()

# The installed documents' links between each other resolve in the installed tree (links in
# code blocks and code spans are code).
file(GLOB_RECURSE documents ${tree}/usr/share/doc/tessaro/*.md)
foreach(document ${documents})
  file(READ ${document} text)
  string(REGEX REPLACE "```[^`]*```" "" text "${text}")
  string(REGEX REPLACE "`[^`\n]*`" "" text "${text}")
  string(REGEX MATCHALL [[\]\([^)( ]+\)]] links "${text}")
  get_filename_component(folder ${document} DIRECTORY)
  foreach(link ${links})
    string(REGEX REPLACE [[^\]\(([^)#]*).*$]] [[\1]] target "${link}")
    if(target STREQUAL "" OR target MATCHES "^[a-z]+:")
      continue()
    endif()
    if(NOT EXISTS ${folder}/${target})
      file(RELATIVE_PATH name ${tree} ${document})
      message(FATAL_ERROR "${name} links to ${target}, which is not installed")
    endif()
  endforeach()
endforeach()

# The unpacked programs find their library beside them and the sample where they look.
run(${tree}/usr/bin/tessaro-admin --root ${tree}/usr/share/tessaro/sample defs list)
expect("${run_output}" "tessaro-admin defs list" "wechsel" "manuell" "timer")
foreach(program tessaro-panel tessaro-admin tessaro-gallery tessaro-line-sim tessaro-line-check tessaro-update-installation)
  run(${tree}/usr/bin/${program} --help)
  run(${tree}/usr/bin/${program} --version)
  if(NOT run_output STREQUAL "${program} ${VERSION}\n")
    message(FATAL_ERROR "${program} --version said '${run_output}', not '${program} ${VERSION}'")
  endif()
endforeach()
# The simulator refuses a broker address that is none before it goes near a broker.
execute_process(COMMAND ${tree}/usr/bin/tessaro-line-sim --root ${tree}/usr/share/tessaro/sample --link mqtt://localhost:1883
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE said TIMEOUT 30)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "tessaro-line-sim with a link address without topic root: exit status ${status}, not 2\n${said}")
endif()
set(ENV{QT_QPA_PLATFORM} offscreen)
run(${tree}/usr/bin/tessaro-panel --width 800 --screenshot ${WORK_DIR}/panel.png)
if(NOT EXISTS ${WORK_DIR}/panel.png)
  message(FATAL_ERROR "the packaged tessaro-panel wrote no screenshot")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
