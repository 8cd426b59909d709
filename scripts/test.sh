#!/usr/bin/env bash
# Sets up the machine, builds everything and runs the whole test suite through CTest.
# BUILD_DIR chooses the build folder (default: build); a new one is set up for Ninja unless
# CMAKE_GENERATOR says otherwise. TESSARO_WERROR=ON turns the compiler's warnings into errors (CI).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${BUILD_DIR:-build}
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
jobs=$(nproc)
echo "test: building everything into $(pwd)/$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARO_WERROR="${TESSARO_WERROR:-OFF}"
cmake --build "$build" -j "$jobs"
echo "test: running the tests with CTest ($jobs at a time)"
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 || status=$?
echo "test: the whole log is $(pwd)/$build/Testing/Temporary/LastTest.log"
exit "$status"
