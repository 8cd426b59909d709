#!/bin/bash
# The runtime package's maintainer scripts as dpkg runs them on a system booted with systemd:
# in a mount namespace of their own, with /run/systemd/system and /var/lib on fresh tmpfs
# mounts and the systemd tools replaced by recorders of their arguments.
#   maintainer_scripts.sh PACKAGING_DIR     (exit 77: skipped, with the reason)
set -u
scripts=$1/debian
if [ "$(id -u)" -ne 0 ] || ! command -v unshare >/dev/null; then
  echo "skipped: needs root and unshare for a mount namespace"
  exit 77
fi
# The mounts below must stay in the namespace: without private propagation (in a chroot, whose
# root is no mount point) the test does not run.
if ! unshare --mount --propagation private true 2>/dev/null; then
  echo "skipped: no mount namespace with private propagation here (a chroot?)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
for tool in systemctl deb-systemd-helper deb-systemd-invoke systemd-sysusers; do
  # debian-installed and was-enabled answer "no": the owner never enabled the unit.
  cat >"$work/bin/$tool" <<TOOL
#!/bin/sh
echo "$tool \$*" >>"$work/calls"
case "\$1" in debian-installed|--quiet) exit 1 ;; esac
exit 0
TOOL
  chmod 755 "$work/bin/$tool"
done

# run SCRIPT ARGS...: the calls the script made, one a line, in $work/calls; fails on a
# non-zero exit of the script.
run() {
  : >"$work/calls"
  unshare --mount --propagation private sh -c '
    mount -t tmpfs tmpfs /run && mkdir -p /run/systemd/system &&
    mount -t tmpfs tmpfs /var/lib && mkdir -p /var/lib/private/tessaro/installation &&
    ln -s private/tessaro /var/lib/tessaro && touch /var/lib/private/tessaro/installation/Program.ini &&
    PATH="$0:$PATH" sh "$@"; status=$?
    find /var/lib -mindepth 1 -maxdepth 2 >"$0/../left"; exit $status' "$work/bin" "$scripts/$@" ||
    { echo "FAIL: $* exited non-zero"; cat "$work/calls"; exit 1; }
}
failures=0
expect() {  # expect WHAT PATTERN: a call matching PATTERN was made
  grep -Eq "$2" "$work/calls" || { echo "FAIL: $1: no call like '$2' in:"; cat "$work/calls"; failures=$((failures + 1)); }
}
expect_no() {
  ! grep -Eq "$2" "$work/calls" || { echo "FAIL: $1: a call like '$2' in:"; cat "$work/calls"; failures=$((failures + 1)); }
}

run postinst configure
expect "new installation" "^systemd-sysusers tessaro-panel.conf$"
expect "new installation" "^systemctl --system daemon-reload$"
expect "new installation" "^deb-systemd-helper update-state tessaro-panel.service$"
expect_no "new installation: the unit stays off" " (enable|start|restart|try-restart) "

run postinst configure 1.0.0
expect "upgrade" "^deb-systemd-invoke try-restart tessaro-panel.service$"
expect_no "upgrade: a stopped unit stays stopped" "(deb-systemd-invoke|systemctl) (start|restart) "

run prerm upgrade 1.2.0
expect_no "prerm of an upgrade" "stop"
run prerm remove
expect "removal" "^deb-systemd-invoke stop tessaro-panel.service$"

run postrm remove
expect "removal" "^deb-systemd-helper mask tessaro-panel.service$"
expect "removal" "^systemctl --system daemon-reload$"
grep -qx /var/lib/private/tessaro "$work/left" && grep -qx /var/lib/tessaro "$work/left" ||
  { echo "FAIL: removal took the plant's installation: /var/lib holds $(tr '\n' ' ' <"$work/left")"; failures=$((failures + 1)); }

run postrm purge
expect "purge" "^deb-systemd-helper purge tessaro-panel.service$"
expect "purge" "^deb-systemd-helper unmask tessaro-panel.service$"
grep -Eqx "/var/lib/(private/)?tessaro" "$work/left" &&
  { echo "FAIL: purge left the installation: $(tr '\n' ' ' <"$work/left")"; failures=$((failures + 1)); }

echo "$failures failed"
[ "$failures" -eq 0 ]
