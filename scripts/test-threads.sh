#!/usr/bin/env bash
# Builds the parts that run threads with ThreadSanitizer into build-tsan/ (TSAN_BUILD_DIR) and
# runs their tests through CTest: the plant link and its outages, the data link and the page's
# link events, the change log with its held records, and the simulated machine line (whose
# simulator and panel are started as programs of the same build). Any report fails the run,
# also one from a program that a test starts: every report goes to a file of
# build-tsan/sanitizer-reports/, and the script prints them at the end.
#
# Two things make the run sound on Debian 12:
# - tests/threads/clone_as_fork.cpp, preloaded into every process: QProcess starts a program
#   with a clone() that shares the parent's memory until the exec, which damages the
#   sanitizer's bookkeeping of the parent (reports of races that cannot be, in libmosquitto);
#   the preload makes that child a plain copy, as Qt's own fallback does.
# - tests/threads/thread_sanitizer.supp: Qt Core's own hand-over of a posted call, which the
#   sanitizer cannot see in an uninstrumented Qt.
#
# The build is kept lean for CI (-O1, line tables only, only these tests). JOBS sets the jobs of
# the build and of CTest (default: every processor); TESSARO_WERROR=ON turns warnings into errors.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${TSAN_BUILD_DIR:-build-tsan}
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
jobs=${JOBS:-$(nproc)}
programs=(clone_as_fork plant_link_tests processdata_tests settings_log_tests presets_data_tests
          presets_input_tests line_sim_tests)
suites='PlantLink[A-Za-z]*|HostileLine|ItemText|VariableAccessTest|DataLinkTest|SeedTest|LinkEvents|ChangeLog|ChangeLogHeld|ChangeLogKill|LineSim'
# Left out: a whole round of 65,536 message ids takes over a minute under the sanitizer.
slow='PlantLinkEdges\.AMessageIdReusedAfterTheWrapIsNotTakenAsConfirmed'
echo "threads: building the tests of the threaded parts into $(pwd)/$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
  -DTESSARO_THREAD_SANITIZE=ON -DTESSARO_WERROR="${TESSARO_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j "$jobs" --target "${programs[@]}"

reports=$(pwd)/$build/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
chmod 1777 "$reports"  # tests run some programs as an unprivileged user
export TSAN_OPTIONS="second_deadlock_stack=1:log_path=$reports/tsan:suppressions=$(pwd)/tests/threads/thread_sanitizer.supp"
export LD_PRELOAD=$(pwd)/$build/tests/threads/libclone_as_fork.so${LD_PRELOAD:+:$LD_PRELOAD}
echo "threads: running the tests with CTest ($jobs at a time)"
# A test that fails for its own reason is run again (up to three times): under the sanitizer a
# line test's time limits are tight, and the normal suite judges the tests themselves. Every
# report counts, of every run.
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 --repeat until-pass:3 \
  -R "^($suites)\\." -E "^($slow)\$" || status=$?
unset LD_PRELOAD

found=0
for report in "$reports"/*; do
  [ -s "$report" ] || continue
  found=$((found + 1))
  echo "threads: report $report:"
  cat "$report"
done
if [ "$found" -gt 0 ]; then
  echo "threads: $found report(s)"
  status=1
else
  echo "threads: no report"
fi
echo "threads: the whole log is $(pwd)/$build/Testing/Temporary/LastTest.log"
exit "$status"
