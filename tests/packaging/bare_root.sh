#!/bin/bash
# The three packages installed with apt-get into a bare Debian 12 root (debootstrap's minbase,
# as ../shared/tools/fresh-machine.sh makes it), the way an integrator installs them on a new
# panel PC: every dependency comes from Debian; then each platform plugin that the unit and the
# docs name is there, every program answers --help and --version, the panel draws its page,
# and a purge leaves nothing behind.
#   bare_root.sh BUILD_DIR VERSION [sanitize]    (exit 77: skipped, with the reason)
# Making the base takes minutes, so it is made only with TESSARO_BARE_ROOT=1; a base already
# made (BASE, default $TMPDIR/fresh-base, shared with fresh-machine.sh) is used as it is.
set -u
build=$1 version=$2 sanitize=${3:-}
tmp=${TMPDIR:-/tmp}
BASE=${BASE:-$tmp/fresh-base}
skip() { echo "skipped: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "needs root (chroot, mount)"
[ "$sanitize" != sanitize ] || skip "a sanitizer build's packages are not what a panel PC gets"
if [ ! -x "$BASE/usr/bin/apt-get" ]; then
  [ "${TESSARO_BARE_ROOT:-0}" = 1 ] ||
    skip "no bare Debian root at $BASE; TESSARO_BARE_ROOT=1 makes one with debootstrap (a few minutes)"
  command -v debootstrap >/dev/null || skip "debootstrap is not installed"
  mirror=$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null)
  [ -n "$mirror" ] || skip "no Debian mirror in /etc/apt/sources.list.d/debian.sources"
  rm -rf "$BASE"
  debootstrap --variant=minbase --include=git,ca-certificates bookworm "$BASE" "$mirror" >"$tmp/bare-root-debootstrap.log" 2>&1 ||
    { echo "FAIL: debootstrap (log in $tmp/bare-root-debootstrap.log)"; exit 1; }
fi
root=$(mktemp -d "$tmp/tessaro-bare-root.XXXXXX")
cleanup() {
  umount "$root/proc" "$root/dev" 2>/dev/null
  mountpoint -q "$root/proc" || mountpoint -q "$root/dev" || rm -rf --one-file-system "$root"
}
trap cleanup EXIT
cp -a "$BASE/." "$root/"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp /etc/apt/sources.list.d/debian.sources "$root/etc/apt/sources.list.d/" 2>/dev/null && rm -f "$root/etc/apt/sources.list"
mount -t proc proc "$root/proc" && mount --bind /dev "$root/dev" || { echo "FAIL: mounts"; exit 1; }
mkdir -p "$root/packages"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$root/packages" >/dev/null || { echo "FAIL: cpack"; exit 1; }
rm -rf "$root/packages/_CPack_Packages"

in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
failures=0
check() {  # check WHAT COMMAND...: the command runs in the root and succeeds
  local what=$1; shift
  if ! out=$(in_root "$@" 2>&1); then echo "FAIL: $what"; echo "$out" | tail -n 15; failures=$((failures + 1)); fi
}
# Debian's package lists and downloads need the mirror: a mirror that cannot be reached skips
# the test; dependencies that Debian 12 cannot satisfy fail it (apt-get's simulation).
in_root apt-get update -q >"$tmp/bare-root-apt.log" 2>&1 || skip "the Debian mirror is not reachable (apt-get update)"
debs=$(cd "$root" && echo ./packages/tessaro_${version}_*.deb ./packages/tessaro-dev_${version}_*.deb \
  ./packages/tessaro-designer-plugin_${version}_*.deb)
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -s -q --no-install-recommends $debs >>"$tmp/bare-root-apt.log" 2>&1 ||
  { echo "FAIL: Debian 12 cannot satisfy the packages' dependencies:"; tail -n 20 "$tmp/bare-root-apt.log"; exit 1; }
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $debs >>"$tmp/bare-root-apt.log" 2>&1 ||
  skip "apt-get could not download the dependencies (log in $tmp/bare-root-apt.log)"

plugins=/usr/lib/x86_64-linux-gnu/qt6/plugins
for platform in eglfs linuxfb vnc; do
  check "the $platform platform plugin" test -f "$plugins/platforms/libq$platform.so"
done
check "eglfs's KMS back end" test -f "$plugins/egldeviceintegrations/libqeglfs-kms-integration.so"
for program in tessaro-panel tessaro-admin tessaro-gallery tessaro-line-sim tessaro-line-check tessaro-update-installation; do
  check "$program --help" "$program" --help
  check "$program --version" sh -c "test \"\$($program --version)\" = '$program $version'"
done
check "the panel draws its page" env QT_QPA_PLATFORM=offscreen tessaro-panel --width 800 --screenshot /tmp/panel.png
check "the screenshot" test -s /tmp/panel.png
# A host developer's pkg-config finds the library (and Qt Widgets through it).
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends pkg-config >>"$tmp/bare-root-apt.log" 2>&1
check "a host finds the library through pkg-config" sh -c 'pkg-config --libs Tessaro | grep -q -- "-l:Tessaro.so"'
check "the library under its SONAME in the loader's folder" test -e "/usr/lib/Tessaro.so.${version%%.*}"
check "the unit is in place" test -f /usr/lib/systemd/system/tessaro-panel.service
check "purge" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q tessaro-dev tessaro-designer-plugin tessaro
check "nothing left after the purge" sh -c '! test -e /usr/lib/Tessaro.so.${version%%.*} && ! test -e /var/lib/tessaro'
echo "$failures failed"
[ "$failures" -eq 0 ]
