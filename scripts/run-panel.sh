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
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
if [ -n "${PANEL_PROGRAM:-}" ]; then
  panel=$PANEL_PROGRAM
else
  bash scripts/setup.sh
  export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
  echo "run-panel: building tessaro-panel into $(pwd)/$build"
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$(nproc)" --target tessaro-panel
  panel="$build/bin/tessaro-panel"
fi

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
out=$(realpath -m "${SCREENSHOT_DIR:-$build/screenshots}")
mkdir -p "$out"
for width in "${widths[@]}"; do
  [ "$language" = de ] && language=
  file="$out/panel-$width${language:+-$language}${demo:+-$demo}.png"
  "$panel" "$@" --width "$width" --screenshot "$file"
  echo "  $file"
done
