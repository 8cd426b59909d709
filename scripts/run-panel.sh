#!/usr/bin/env bash
# Sets up the machine, builds the panel application and shows the presets page of the
# simulated machine on the sample installation. Options after the script's name go to
# tessaro-panel (for example --width 800 --level 5 --language en; see --help).
#
# Without a display (no DISPLAY or WAYLAND_DISPLAY) it says so and writes screenshots at the
# three panel widths instead, into $SCREENSHOT_DIR (default: <build folder>/screenshots).
# BUILD_DIR chooses the build folder (default: build); a new one is set up for Ninja unless
# CMAKE_GENERATOR says otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${BUILD_DIR:-build}
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
echo "run-panel: building tessaro-panel into $(pwd)/$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target tessaro-panel
panel="$build/bin/tessaro-panel"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "run-panel: starting $panel (the sample installation is $(pwd)/$build/sample)"
  exec "$panel" "$@"
fi

out=$(realpath -m "${SCREENSHOT_DIR:-$build/screenshots}")
mkdir -p "$out"
echo "run-panel: no display found (DISPLAY and WAYLAND_DISPLAY are unset): writing screenshots instead."
for width in 800 1024 1280; do
  "$panel" --width "$width" "$@" --screenshot "$out/panel-$width.png"
  echo "  $out/panel-$width.png"
done
