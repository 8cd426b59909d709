#!/usr/bin/env bash
# A line of two panels on one MQTT broker: starts a local mosquitto on a free loopback port
# (in a folder of its own, gone afterwards), the machine-line simulator tessaro-line-sim on
# the sample installation, and two tessaro-panel windows with --link, serving machines 1 and
# 2. What one panel writes (key 10) the simulated machines take over and both panels show.
# Stop it with Ctrl-C: everything it started ends with it.
#
# Without a display it writes a screenshot of each panel into $SCREENSHOT_DIR (default:
# <build folder>/screenshots), line-panel-1.png and line-panel-2.png, and ends.
# Options after the script's name go to both panels (for example --width 800 --level 5).
# BUILD_DIR chooses the build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
bash scripts/setup.sh
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
echo "run-line-demo: building into $(pwd)/$build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target tessaro-panel tessaro-line-sim sample_installation
sample="$build/sample"

broker_program=$(command -v mosquitto || echo /usr/sbin/mosquitto)
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
work=$(mktemp -d)
chmod 755 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# Loopback only, no login: a demonstration. docs/processdata.md shows a plant's configuration.
cat >"$work/mosquitto.conf" <<CONF
listener $port 127.0.0.1
allow_anonymous true
persistence false
set_tcp_nodelay true
CONF
"$broker_program" -c "$work/mosquitto.conf" &
pids+=($!)
link="mqtt://127.0.0.1:$port/demo/line1"
for _ in $(seq 50); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.1; done
echo "run-line-demo: broker on 127.0.0.1:$port"

# Each panel an installation of its own (a copy of the sample) with a client name of its own:
# two panels under one name would take the broker's connection from each other.
for machine in 1 2; do
  cp -r "$sample" "$work/panel-$machine"
  mkdir -p "$work/panel-$machine/Parameter"
  printf '[Broker]\r\nClientName=demo-panel-%s\r\n' "$machine" >"$work/panel-$machine/Parameter/PlantLink.ini"
done

"$build/bin/tessaro-line-sim" --root "$sample" --link "$link" --verbose &
pids+=($!)
sleep 1

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$build/bin/tessaro-panel" --root "$work/panel-1" --link "$link" --machine 1 "$@" &
  pids+=($!)
  "$build/bin/tessaro-panel" --root "$work/panel-2" --link "$link" --machine 2 "$@" &
  pids+=($!)
  echo "run-line-demo: two panels on $link; close them or press Ctrl-C to end"
  wait "${pids[2]}" "${pids[3]}" || true
  exit 0
fi

echo "run-line-demo: no display found (DISPLAY and WAYLAND_DISPLAY are unset): writing screenshots instead."
out=$(realpath -m "${SCREENSHOT_DIR:-$build/screenshots}")
mkdir -p "$out"
for machine in 1 2; do
  file="$out/line-panel-$machine.png"
  "$build/bin/tessaro-panel" --root "$work/panel-$machine" --link "$link" --machine "$machine" "$@" --screenshot "$file"
  echo "  $file"
done
