#!/bin/sh
# Runs tessaro-panel on Qt's vnc platform and grabs frames of it with vncsnapshot until the
# file "stop" appears in the frame folder (the test found the page) or 60 tries are done.
# Usage: vnc_frame.sh PANEL ROOT PORT FRAME_DIR
# The panel serves 16-bit frames: at 32 bits Qt 6.4 sends its own channel order to a client
# that asks for another (vncsnapshot does), which shows red and blue swapped.
# Run it inside a network namespace of its own where one can be had: it then brings up that
# namespace's loopback, and the panel's server is reachable from nowhere else.
panel=$1 root=$2 port=$3 frames=$4
if [ -n "${TESSARO_PRIVATE_NET:-}" ]; then ip link set lo up || exit 3; fi
"$panel" -platform "vnc:size=1024x768:port=$port:depth=16" --root "$root" --width 1024 >"$frames/panel.log" 2>&1 &
pid=$!
i=0
while [ ! -e "$frames/stop" ] && [ $i -lt 60 ]; do
  if vncsnapshot -quiet -nocursor -nojpeg -quality 100 127.0.0.1::"$port" "$frames/grab.jpg" 2>>"$frames/vncsnapshot.log"; then
    mv "$frames/grab.jpg" "$frames/frame-$i.jpg"
  fi
  i=$((i + 1))
  sleep 0.25
done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit 0
