#!/bin/bash
# The panel's unit in a Debian 12 system booted with systemd (systemd-nspawn, a network of
# its own): the three packages installed with apt-get, the unit left off as installed, then
# enabled on the vnc platform and its frame grabbed; an upgrade to a higher version restarts
# it and keeps the plant's installation; a removal stops it and keeps the installation; a
# purge leaves no installation, no enable link and no panel running.
#   booted_container.sh BUILD_DIR VERSION FRAME_DIFFERENCE [sanitize]   (exit 77: skipped)
# Booting needs a root with systemd: BOOT_BASE (default $TMPDIR/boot-base) is used as it is;
# TESSARO_BOOT_ROOT=1 makes it (from the bare root of bare_root.sh, BASE, where there is one,
# else with debootstrap: minutes). Each run boots a copy, so the base stays as it was.
set -u
build=$1 version=$2 frame_difference=$3 sanitize=${4:-}
tmp=${TMPDIR:-/tmp}
BASE=${BASE:-$tmp/fresh-base}
BOOT_BASE=${BOOT_BASE:-$tmp/boot-base}
skip() { echo "skipped: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "needs root (systemd-nspawn, nsenter)"
[ "$sanitize" != sanitize ] || skip "a sanitizer build's packages are not what a panel PC gets"
command -v systemd-nspawn >/dev/null || skip "systemd-nspawn is not installed (apt-get install systemd-container)"
command -v vncsnapshot >/dev/null || skip "vncsnapshot is not installed"
has_systemd() { [ -x "$1/usr/bin/apt-get" ] && [ -x "$1/lib/systemd/systemd" ] && [ -x "$1/usr/bin/dbus-daemon" ]; }
mirror=$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null)
if ! has_systemd "$BOOT_BASE"; then
  [ "${TESSARO_BOOT_ROOT:-0}" = 1 ] ||
    skip "no Debian root with systemd at $BOOT_BASE; TESSARO_BOOT_ROOT=1 makes one (minutes; needs systemd-container)"
  rm -rf "$BOOT_BASE"
  log=$tmp/boot-base.log
  if [ -x "$BASE/usr/bin/apt-get" ]; then
    cp -a "$BASE/." "$BOOT_BASE/" && cp /etc/resolv.conf "$BOOT_BASE/etc/resolv.conf" &&
      chroot "$BOOT_BASE" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin sh -c \
        'apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends systemd-sysv dbus && apt-get clean' \
        >"$log" 2>&1 || { rm -rf "$BOOT_BASE"; skip "could not install systemd into a copy of $BASE (log in $log)"; }
  else
    command -v debootstrap >/dev/null || skip "debootstrap is not installed"
    [ -n "$mirror" ] || skip "no Debian mirror in /etc/apt/sources.list.d/debian.sources"
    debootstrap --variant=minbase --include=systemd-sysv,dbus bookworm "$BOOT_BASE" "$mirror" >"$log" 2>&1 ||
      { rm -rf "$BOOT_BASE"; skip "debootstrap could not make the root (log in $log)"; }
  fi
  echo "made $BOOT_BASE"
fi

root=$(mktemp -d "$tmp/tessaro-booted.XXXXXX")
work=$root.work
mkdir -p "$work"
nspawn=
leader=
stop_container() {
  [ -n "$nspawn" ] || return 0
  if [ -n "$leader" ]; then in_container systemctl poweroff >/dev/null 2>&1; fi
  for _ in $(seq 40); do kill -0 "$nspawn" 2>/dev/null || break; sleep 0.5; done
  kill "$nspawn" 2>/dev/null && sleep 2
  kill -9 "$nspawn" 2>/dev/null
  wait "$nspawn" 2>/dev/null
  nspawn= leader=
}
cleanup() {
  stop_container
  umount "$root/proc" "$root/dev" 2>/dev/null
  mountpoint -q "$root/proc" || mountpoint -q "$root/dev" || rm -rf --one-file-system "$root" "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
cp -a "$BOOT_BASE/." "$root/"
mkdir -p "$root/packages/new" "$root/root/check"

# The packages, and a higher version of each made from them (the same files, the version in
# their control files raised, and one new file in the sample that an upgrade brings the plant).
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$root/packages" >"$work/cpack.log" 2>&1 || { echo "FAIL: cpack"; tail -n 20 "$work/cpack.log"; exit 1; }
rm -rf "$root/packages/_CPack_Packages"
new=$version+boot1
for deb in "$root"/packages/*_"${version}"_*.deb; do
  unpacked=$work/$(basename "$deb" .deb)
  dpkg-deb -R "$deb" "$unpacked" &&
    sed -i -e "s/^Version: .*/Version: $new/" -e "s/(= $version)/(= $new)/g" "$unpacked/DEBIAN/control" ||
    { echo "FAIL: unpacking $deb"; exit 1; }
  if [ -d "$unpacked/usr/share/tessaro/sample" ]; then
    echo "new in $new" >"$unpacked/usr/share/tessaro/sample/Parameter/Upgrade-note.txt"
  fi
  dpkg-deb -b --root-owner-group "$unpacked" "$root/packages/new/" >/dev/null || { echo "FAIL: dpkg-deb -b $unpacked"; exit 1; }
done
debs=$(cd "$root" && echo ./packages/tessaro_${version}_*.deb ./packages/tessaro-dev_${version}_*.deb \
  ./packages/tessaro-designer-plugin_${version}_*.deb)

# Debian's packages that they need come from the mirror before the boot (the container has a
# network of its own, the loopback only): a mirror that cannot be reached skips the test.
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp /etc/apt/sources.list.d/debian.sources "$root/etc/apt/sources.list.d/" 2>/dev/null && rm -f "$root/etc/apt/sources.list"
mount -t proc proc "$root/proc" && mount --bind /dev "$root/dev" || { echo "FAIL: mounts"; exit 1; }
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
in_root apt-get update -q >"$work/apt.log" 2>&1 || skip "the Debian mirror is not reachable (apt-get update)"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --download-only --no-install-recommends $debs \
  >>"$work/apt.log" 2>&1 || { echo "FAIL: apt-get cannot get the packages' dependencies:"; tail -n 20 "$work/apt.log"; exit 1; }
umount "$root/proc" "$root/dev"

# timeout ends the container (systemd-nspawn powers it off on SIGTERM) even when this script
# is killed without a chance to clean up (CTest's timeout).
timeout -k 30 900 systemd-nspawn -q --register=no --keep-unit --private-network -b -D "$root" </dev/null >"$work/console.log" 2>&1 &
nspawn=$!
# in_container COMMAND...: runs in the booted system (the namespaces of its PID 1).
in_container() {
  nsenter -t "$leader" -m -u -i -n -p -C -- /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"
}
started=$SECONDS
state=
while [ $((SECONDS - started)) -lt 90 ] && kill -0 "$nspawn" 2>/dev/null; do
  [ -n "$leader" ] || leader=$(pgrep -P "$(pgrep -P "$nspawn" -x systemd-nspawn)" | head -n 1)
  if [ -n "$leader" ]; then
    state=$(in_container systemctl is-system-running 2>/dev/null)
    case $state in running | degraded) break ;; esac
  fi
  sleep 0.5
done
case $state in
  running) ;;
  degraded) echo "note: the container booted degraded: $(in_container systemctl --failed --no-legend --plain | tr '\n' ' ')" ;;
  *) kill -0 "$nspawn" 2>/dev/null || leader=
     skip "systemd-nspawn could not boot the root here (state '$state'):
$(tail -n 15 "$work/console.log")" ;;
esac
echo "booted in $((SECONDS - started)) s"

failures=0
check() {  # check WHAT COMMAND...: the command runs in the booted system and succeeds
  local what=$1; shift
  if out=$(in_container "$@" 2>&1); then echo "PASS: $what"
  else echo "FAIL: $what"; echo "$out" | tail -n 15; failures=$((failures + 1)); fi
}
unit=tessaro-panel.service
is() {  # is PROPERTY VALUE: the unit's property has that value
  check "$unit $1 is $2" sh -c "v=\$(systemctl show -P $1 $unit); test \"\$v\" = '$2' || { echo \"$1=\$v\"; exit 1; }"
}
unit_log() { in_container journalctl -q -u "$unit" --no-pager | tail -n 20; }

check "apt-get installs the packages" sh -c "cd / && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $debs"
is UnitFileState disabled
is ActiveState inactive
check "the groups of the unit exist" getent group video render input

# As docs/panel.md says: the platform in /etc/default/tessaro-panel, then enable --now.
in_container sh -c 'printf "%s\n" "QT_QPA_PLATFORM=vnc:size=1024x768:port=5900:depth=16" "TESSARO_PANEL_OPTIONS=--width 1024" >/etc/default/tessaro-panel'
check "systemctl enable --now" systemctl enable --now "$unit"
is UnitFileState enabled
check "the enable link" test -L /etc/systemd/system/multi-user.target.wants/$unit
check "the first start copied the sample" sh -c 'for _ in $(seq 40); do test -f /var/lib/tessaro/installation/Parameter/Program.ini && exit 0; sleep 0.25; done; exit 1'
is ActiveState active
check "the panel runs as the unit's dynamic user" sh -c "ps_user=\$(stat -c %U /proc/\$(systemctl show -P MainPID $unit)); test \"\$ps_user\" != root"

# The frame: the host's vncsnapshot in the container's network; it shows the page when it
# matches the panel's own screenshot of a copy of the sample.
check "the page's screenshot" sh -c 'cp -r /usr/share/tessaro/sample /root/check/sample && QT_QPA_PLATFORM=offscreen tessaro-panel --root /root/check/sample --width 1024 --screenshot /root/check/page.png'
grab_frame() {  # grab_frame NAME: frames until one shows the page (30 s at most)
  local frame=$work/$1.jpg difference=none
  for _ in $(seq 60); do
    if nsenter -t "$leader" -n vncsnapshot -quiet -nocursor -nojpeg -quality 100 127.0.0.1::5900 "$frame" 2>>"$work/vncsnapshot.log"; then
      difference=$("$frame_difference" "$frame" "$root/root/check/page.png" 2>&1) && break
    fi
    sleep 0.5
  done
  if [ "$difference" != none ] && "$frame_difference" "$frame" "$root/root/check/page.png" >/dev/null 2>&1; then
    echo "PASS: the VNC frame $1 shows the page ($difference off per channel)"
  else
    echo "FAIL: the VNC frame $1 does not show the page (difference: $difference)"
    tail -n 5 "$work/vncsnapshot.log"; unit_log; failures=$((failures + 1))
  fi
}
grab_frame after-start
check "the unit's journal has lines, none at err" sh -c "journalctl -q -u $unit --no-pager | grep -q . && ! journalctl -q -u $unit -p err --no-pager | grep ."
check "the unit's exposure is 5 or below" systemd-analyze security --threshold=50 --no-pager "$unit"
in_container systemd-analyze security --no-pager "$unit" 2>&1 | grep -i "overall exposure"
check "a crashed panel is started again" sh -c "kill -SEGV \$(systemctl show -P MainPID $unit) && for _ in \$(seq 40); do test \"\$(systemctl show -P NRestarts $unit)\" = 1 && systemctl -q is-active $unit && exit 0; sleep 0.25; done; systemctl status --no-pager $unit; exit 1"

# The plant changes its installation; an upgrade must keep that.
in_container sh -c 'echo "; the plant was here" >>/var/lib/tessaro/installation/Parameter/Program.ini && echo plant >/var/lib/tessaro/installation/plant.txt'
before=$(in_container systemctl show -P InvocationID "$unit")
check "apt-get upgrades to $new" sh -c "cd / && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends ./packages/new/*.deb"
check "the version is $new" sh -c "test \"\$(dpkg-query -W -f '\${Version}' tessaro)\" = '$new'"
check "the upgrade restarted the panel" sh -c "after=\$(systemctl show -P InvocationID $unit); test -n \"\$after\" && test \"\$after\" != '$before'"
is ActiveState active
is UnitFileState enabled
check "the upgrade kept the plant's installation" sh -c 'grep -q "the plant was here" /var/lib/tessaro/installation/Parameter/Program.ini && test -f /var/lib/tessaro/installation/plant.txt'
check "the restart brought the new sample file" sh -c 'for _ in $(seq 20); do test -f /var/lib/tessaro/installation/Parameter/Upgrade-note.txt && exit 0; sleep 0.25; done; exit 1'
grab_frame after-upgrade

check "apt-get removes the packages" sh -c 'DEBIAN_FRONTEND=noninteractive apt-get remove -y -q tessaro-dev tessaro-designer-plugin tessaro'
is ActiveState inactive
check "the panel no longer runs" sh -c '! grep -qx tessaro-panel /proc/[0-9]*/comm'
check "the removed unit is masked" sh -c "test \"\$(systemctl is-enabled $unit)\" = masked"
check "systemctl start cannot start it" sh -c "! systemctl start $unit"
check "the removal kept the plant's installation" sh -c 'grep -q "the plant was here" /var/lib/tessaro/installation/Parameter/Program.ini'

check "apt-get purges the packages" sh -c 'DEBIAN_FRONTEND=noninteractive apt-get purge -y -q tessaro-dev tessaro-designer-plugin tessaro'
check "the purge took the installation" sh -c '! test -e /var/lib/tessaro && ! test -e /var/lib/private/tessaro'
check "no link of the unit left (enable link, mask)" sh -c "! find /etc/systemd \\( -name '$unit' -o -lname '*tessaro*' \\) | grep ."
check "the panel does not run" sh -c '! grep -qx tessaro-panel /proc/[0-9]*/comm'
check "systemd knows no unit file of it" sh -c "systemctl daemon-reload && ! systemctl list-unit-files --no-legend $unit | grep ."

stop_container
echo "$failures failed ($((SECONDS - started)) s from the boot)"
[ "$failures" -eq 0 ]
