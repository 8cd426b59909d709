# The project's version for the programs: tessaro_version.h with TESSARO_VERSION, made in the
# build folder. A program that answers --version links tessaro_version.
configure_file(${PROJECT_SOURCE_DIR}/cmake/tessaro_version.h.in ${PROJECT_BINARY_DIR}/generated/tessaro_version.h
               @ONLY)
add_library(tessaro_version INTERFACE)
target_include_directories(tessaro_version INTERFACE $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/generated>)
