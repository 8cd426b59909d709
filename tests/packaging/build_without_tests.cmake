# A build of the library and the programs alone, as a package build makes it: without tests,
# benchmarks and fuzz targets it configures where GoogleTest and Google Benchmark are missing
# (find_package of both disabled), and has the library, the plugin and every program, and no
# test, benchmark or fuzz program.
#
# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -P build_without_tests.cmake
include(${CMAKE_CURRENT_LIST_DIR}/run_step.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -G ${GENERATOR} -DBUILD_TESTING=OFF
    -DTESSARO_BUILD_BENCHMARKS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
run(${CMAKE_COMMAND} --build ${WORK_DIR} --target help)
foreach(target Tessaro tessaro_designer tessaro-panel tessaro-admin tessaro-gallery tessaro-line-sim tessaro-line-check tessaro-metafile)
  if(NOT run_output MATCHES "(^|\n)${target}:")
    message(FATAL_ERROR "the build without tests lacks ${target}:\n${run_output}")
  endif()
endforeach()
string(REGEX MATCHALL "(^|\n)[^/\n:]*(_tests|_bench|fuzz_[a-z_]+):" extra "${run_output}")
if(extra)
  message(FATAL_ERROR "the build without tests has test programs: ${extra}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
