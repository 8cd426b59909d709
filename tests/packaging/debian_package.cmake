# Makes the Debian package with cpack -G DEB into a temporary folder, checks its control
# fields and contents, unpacks it and runs its programs from the unpacked tree on the packaged
# sample installation. (Installing it with apt-get on a bare Debian 12 is shown by the
# fresh-machine script; see docs/integration.md.)
#
# cmake -DBUILD_DIR=... -DWORK_DIR=... -DVERSION=... -DUNIT=... -DQT_PLUGIN_DIR=... -P debian_package.cmake
include(${CMAKE_CURRENT_LIST_DIR}/run_step.cmake)
function(expect text what)
  foreach(item ${ARGN})
    string(FIND "${text}" "${item}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${what} lacks '${item}':\n${text}")
    endif()
  endforeach()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
run(cpack -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR})
file(GLOB debs ${WORK_DIR}/tessaro_*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one tessaro_*.deb in ${WORK_DIR}, found: ${debs}")
endif()

run(dpkg-deb -f ${debs} Package Depends)
expect("${run_output}" "control fields" "Package: tessaro" "libqt6widgets6" "libsqlite3-0" "libwmf-0.2-7"
       "libmosquitto1" "fonts-urw-base35" "fonts-dejavu-core" "qt6-qpa-plugins")
# Every platform plugin that the unit and the docs name comes from a package that the package
# depends on: the package that holds the plugin on this machine is named among the Depends.
file(READ ${UNIT} unit)
if(NOT unit MATCHES "QT_QPA_PLATFORM=([a-z]+)")
  message(FATAL_ERROR "the unit names no platform")
endif()
set(platforms ${CMAKE_MATCH_1} eglfs linuxfb vnc)
list(REMOVE_DUPLICATES platforms)
foreach(platform ${platforms})
  set(plugin ${QT_PLUGIN_DIR}/platforms/libq${platform}.so)
  if(NOT EXISTS ${plugin})
    message(FATAL_ERROR "no ${platform} plugin on this machine (${plugin}): run scripts/setup.sh")
  endif()
  run(dpkg-query -S ${plugin})
  string(REGEX REPLACE ":.*" "" owner "${run_output}")
  run(dpkg-deb -f ${debs} Depends)
  if(NOT run_output MATCHES "(^|[ ,])${owner}([ ,(]|\n|$)")
    message(FATAL_ERROR "the ${platform} plugin is in ${owner}, which the package does not depend on:\n${run_output}")
  endif()
endforeach()

run(dpkg-deb -c ${debs})
expect("${run_output}" "package contents"
       ./usr/lib/Tessaro.so ./usr/lib/tessaro-metafile ./usr/include/Tessaro/TessaroControls.h ./usr/include/Tessaro/TessaroComponents.h
       ./usr/include/Tessaro/TessaroPlantLink.h ./usr/lib/cmake/Tessaro/TessaroConfig.cmake
       ./usr/bin/tessaro-panel ./usr/bin/tessaro-admin ./usr/bin/tessaro-gallery ./usr/bin/tessaro-line-sim
       ./usr/share/tessaro/sample/Parameter/Brand.mdb ./usr/share/tessaro/sample/Tessaro/Tessaro.mdb
       ./usr/lib/systemd/system/tessaro-panel.service ./usr/share/doc/tessaro/panel.md
       ./usr/share/doc/tessaro/plant-link.md)
# The Designer plugin in Qt's plugin folder, below the machine's own library folder.
if(NOT run_output MATCHES "\\./usr/lib/[^/\n]+/qt6/plugins/designer/[^\n]*tessaro_designer\\.so")
  message(FATAL_ERROR "package contents lack the Designer plugin in Qt's plugin folder:\n${run_output}")
endif()
# Only what a host needs is public: none of the layers' own headers.
foreach(private presets/ selection/ settings/ common/ outside/host/ outside/panel/ outside/mqtt/)
  string(FIND "${run_output}" "./usr/include/Tessaro/${private}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the package carries private headers of ${private}")
  endif()
endforeach()
# The unit stays off until the panel PC's owner enables it.
run(dpkg-deb -e ${debs} ${WORK_DIR}/control)
file(GLOB scripts ${WORK_DIR}/control/*)
foreach(script ${scripts})
  file(READ ${script} content)
  string(FIND "${content}" "systemctl" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${script} calls systemctl")
  endif()
endforeach()

# The unpacked programs find their library beside them and the sample where they look.
set(tree ${WORK_DIR}/tree)
run(dpkg-deb -x ${debs} ${tree})
run(${tree}/usr/bin/tessaro-admin --root ${tree}/usr/share/tessaro/sample defs list)
expect("${run_output}" "tessaro-admin defs list" "wechsel" "manuell" "timer")
foreach(program tessaro-panel tessaro-admin tessaro-gallery tessaro-line-sim)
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
