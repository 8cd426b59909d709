#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ (FUZZ_BUILD_DIR), and runs each for SECONDS
# (default 60), FUZZ_JOBS targets at a time (default 1), building with BUILD_JOBS jobs (default:
# every processor). FUZZ_TARGETS names the targets to run
# (default: all). Each target starts from its committed seed corpus and regression cases and
# grows a working corpus in the build folder, kept for the next run.
#
#   bash scripts/fuzz.sh 600
#
# A finding (a crash, a sanitizer report, a failed check, a timeout) leaves its input in
# build-fuzz/findings/<target>/ and the script ends with status 1. Once the fault is mended, copy
# the input to fuzz/regressions/<target>/: the normal test suite runs it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${FUZZ_JOBS:-1}
build=${FUZZ_BUILD_DIR:-build-fuzz}
targets=${FUZZ_TARGETS:-"profile ini_image language_table seed_file item_text pictures plant_link brands_csv"}
bash scripts/setup.sh
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
echo "fuzz: building the fuzz targets into $(pwd)/$build"
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DTESSARO_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "${BUILD_JOBS:-$(nproc)}" --target fuzz_targets

export QT_QPA_PLATFORM=offscreen
# The targets' scratch files, in memory where the system allows; removed when the script ends.
TESSARO_FUZZ_SCRATCH=$(mktemp -d "$([ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/tessaro-fuzz.XXXXXX")
export TESSARO_FUZZ_SCRATCH
trap 'rm -rf "$TESSARO_FUZZ_SCRATCH"' EXIT
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
run_one() {
  local name=$1
  local corpus=$build/corpus/$name findings=$build/findings/$name log=$build/fuzz-$name.log
  mkdir -p "$corpus" "$findings"
  local seeds=()
  for dir in fuzz/corpus/$name fuzz/regressions/$name; do
    [ -d "$dir" ] && seeds+=("$dir")
  done
  local status=0
  "$build/fuzz/fuzz_$name" "$corpus" "${seeds[@]}" -max_total_time="$seconds" -timeout=30 \
    -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" \
    >"$log" 2>&1 || status=$?
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$status" -eq 0 ]; then
    echo "fuzz: $name: ${runs:-?} executions in ${seconds} s, no finding"
  else
    echo "fuzz: $name: FINDING after ${runs:-?} executions (status $status), input in $findings/, log $log"
    grep -m 5 -E 'ERROR|fuzz check failed|runtime error|Test unit written' "$log" | sed 's/^/fuzz:   /' || true
  fi
  return "$status"
}

echo "fuzz: running ${targets} for ${seconds} s each, ${jobs} at a time"
status=0
pids=()
for name in $targets; do
  run_one "$name" &
  pids+=($!)
  if [ "${#pids[@]}" -ge "$jobs" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
exit "$status"
