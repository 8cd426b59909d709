#!/usr/bin/env bash
# Builds everything with AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer into
# build-sanitize/ (SANITIZE_BUILD_DIR) and runs the whole test suite on it through CTest. Any
# report fails the run, also one from a program that a test starts (the crash tests' writers,
# the panel, the metafile helper): every report goes to a file of build-sanitize/sanitizer-reports/,
# and the script prints them at the end.
#
# The build is kept lean for CI (-O1, line tables only, no benchmarks). JOBS sets the jobs of
# the build and of CTest (default: every processor). SANITIZE_CXX chooses the compiler (CI uses
# clang++, so that the tree is built by both gcc and clang there; a build folder is for one
# compiler: give each its own SANITIZE_BUILD_DIR); TESSARO_WERROR=ON turns warnings into errors.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${SANITIZE_BUILD_DIR:-build-sanitize}
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
jobs=${JOBS:-$(nproc)}
echo "sanitizers: building everything into $(pwd)/$build"
compiler=()
[ -n "${SANITIZE_CXX:-}" ] && compiler=(-DCMAKE_CXX_COMPILER="$SANITIZE_CXX")
cmake -S . -B "$build" "${compiler[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DTESSARO_SANITIZE=ON -DTESSARO_WERROR="${TESSARO_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j "$jobs"

reports=$(pwd)/$build/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
chmod 1777 "$reports"  # tests run some programs as an unprivileged user
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:log_path=$reports/asan"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan"
echo "sanitizers: running the tests with CTest ($jobs at a time)"
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 || status=$?

# The metafile helper may write nothing at all (its file size limit is 0), so a report it
# began leaves an empty file; the playing of a metafile that crashes libwmf is such a case,
# and the helper's failure is the test's business.
found=0
for report in "$reports"/*; do
  [ -s "$report" ] || continue
  found=$((found + 1))
  echo "sanitizers: report $report:"
  cat "$report"
done
if [ "$found" -gt 0 ]; then
  echo "sanitizers: $found report(s)"
  status=1
else
  echo "sanitizers: no report"
fi
echo "sanitizers: the whole log is $(pwd)/$build/Testing/Temporary/LastTest.log"
exit "$status"
