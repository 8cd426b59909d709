#!/usr/bin/env bash
# Sets up the machine, builds the panel application and shows the presets page of the
# simulated machine on the sample installation. Options after the script's name go to
# tessaro-panel (for example --width 800 --level 5 --language en; see --help).
#
# Without a display (no DISPLAY or WAYLAND_DISPLAY) it says so and writes screenshots instead:
# with --screenshot FILE just that file; otherwise one per panel width into $SCREENSHOT_DIR
# (default: <build folder>/screenshots), panel-WIDTH.png, with -CODE after the width for
# --language CODE (other than de) and -NAME after that for --demo NAME (panel-1024-ar-brands.png);
# with --width only that width.
# BUILD_DIR chooses the build folder (default: build); a new one is set up for Ninja unless
# CMAKE_GENERATOR says otherwise. PANEL_PROGRAM names an already built tessaro-panel to run
# instead: then nothing is installed or built.
# The program runs in the folder the script was started from, so that relative names given to
# it (--root, --screenshot) and PANEL_PROGRAM and SCREENSHOT_DIR mean what they say there.
set -euo pipefail
caller=$(pwd)
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
if [ -n "${PANEL_PROGRAM:-}" ]; then
  panel=$PANEL_PROGRAM
  # A path is taken from where the script was started; a bare name is looked up in PATH.
  case $panel in */*) panel=$(cd "$caller" && realpath -m "$panel") ;; esac
else
  bash scripts/setup.sh
  export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
  echo "run-panel: building tessaro-panel into $(pwd)/$build"
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$(nproc)" --target tessaro-panel
  panel=$(realpath -m "$build/bin/tessaro-panel")
fi
out=$(realpath -m "$build/screenshots")
if [ -n "${SCREENSHOT_DIR:-}" ]; then out=$(cd "$caller" && realpath -m "$SCREENSHOT_DIR"); fi
cd "$caller"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "run-panel: starting $panel"
  exec "$panel" "$@"
fi

# What the user asked for, as the program reads it (a later option replaces an earlier one).
widths=(800 1024 1280)
screenshot=
demo=
language=
args=("$@")
for ((i = 0; i < ${#args[@]}; ++i)); do
  case ${args[i]} in
    --width=*) widths=("${args[i]#--width=}") ;;
    --width) widths=("${args[i + 1]:-}") ;;
    --screenshot=*) screenshot=${args[i]#--screenshot=} ;;
    --screenshot) screenshot=${args[i + 1]:-} ;;
    --demo=*) demo=${args[i]#--demo=} ;;
    --demo) demo=${args[i + 1]:-} ;;
    --language=*) language=${args[i]#--language=} ;;
    --language) language=${args[i + 1]:-} ;;
  esac
done

echo "run-panel: no display found (DISPLAY and WAYLAND_DISPLAY are unset): writing screenshots instead."
if [ -n "$screenshot" ]; then
  "$panel" "$@"
  echo "  $screenshot"
  exit 0
fi
mkdir -p "$out"
for width in "${widths[@]}"; do
  [ "$language" = de ] && language=
  file="$out/panel-$width${language:+-$language}${demo:+-$demo}.png"
  "$panel" "$@" --width "$width" --screenshot "$file"
  echo "  $file"
done
