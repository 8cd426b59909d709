#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy on our source files that the build compiles,
# JOBS files at a time (default: every processor). Any finding fails the run.
#
# By default (and in CI) it checks the library's layers and the programs (values, common,
# outside, settings, selection, presets, api, app, designer): each file costs a few seconds of
# parsing Qt, so the tests, benchmarks and fuzz targets as well would take three times as long.
# FILES, a regular expression on the paths, chooses others: FILES=. checks every file,
# FILES=outside/mqtt/ one folder.
#
# It needs only a configured build folder, not a build: TIDY_BUILD_DIR (default build-tidy) is
# configured for clang with its compile_commands.json (and moc and uic run where a file
# includes a generated form).
#
# A finding that is not a fault is kept out with a comment on its line that says why, e.g.
#   ::close(fd);  // NOLINT(bugprone-unused-return-value): nothing is left to do if it fails
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${TIDY_BUILD_DIR:-build-tidy}
jobs=${JOBS:-$(nproc)}
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
echo "tidy: configuring $(pwd)/$build for its compile_commands.json"
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCMAKE_AUTOGEN_ORIGIN_DEPENDS=OFF >/dev/null

# Our files in the compilation database, each once (test_main.cpp is part of every test program).
list=$(pwd)/$build/tidy-files.txt
python3 - "$build/compile_commands.json" "$(pwd)" "${FILES:-^(values|common|outside|settings|selection|presets|api|app|designer)/}" >"$list" <<'EOF'
import json, os, re, subprocess, sys
database, root, pattern = sys.argv[1], sys.argv[2], re.compile(sys.argv[3])
ours = set(subprocess.run(["git", "ls-files", "*.cpp"], cwd=root, capture_output=True, text=True,
                          check=True).stdout.split())
files = {os.path.relpath(os.path.realpath(entry["file"]), root) for entry in json.load(open(database))}
for f in sorted(files & ours):
    if pattern.search(f):
        print(f)
EOF
count=$(wc -l <"$list")
# Forms that uic turns into headers: generated first (moc and uic only, nothing compiled).
if xargs -a "$list" grep -l '#include "ui_' >/dev/null 2>&1; then
  mapfile -t autogen < <(ninja -C "$build" -t targets all | sed -n 's/^\([A-Za-z0-9_.+-]*_autogen\): .*/\1/p')
  cmake --build "$build" --target "${autogen[@]}" >/dev/null
fi
log=$(pwd)/$build/tidy.log
echo "tidy: checking $count files, $jobs at a time"
start=$(date +%s)
status=0
# Each file's findings come out whole (clang-tidy prints them when it is done with the file).
xargs -a "$list" -P "$jobs" -n 1 clang-tidy -p "$build" --quiet >"$log" 2>&1 || status=$?
grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter=|^[0-9]+ warnings? treated as errors$' \
  "$log" || true
findings=$(grep -c -E ': (warning|error): ' "$log" || true)
echo "tidy: $count files in $(($(date +%s) - start)) s, $findings finding(s); the whole log is $log"
if [ "$status" -ne 0 ] && [ "$findings" -eq 0 ]; then
  echo "tidy: clang-tidy failed without a finding (status $status)" >&2
fi
[ "$status" -eq 0 ] && [ "$findings" -eq 0 ]
