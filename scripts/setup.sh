#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the panel application need, on a
# bare Debian 12 as well (nothing but the base system and git). Runs apt-get as root, or through
# sudo for any other user. Safe to run again: it only installs what is missing, and says so.
set -euo pipefail
packages=(
  # The build: cmake only recommends a build tool, and a bare system has none. The scripts
  # configure new build folders for Ninja.
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev libgl-dev
  # Qt Designer's plugin interface and QUiLoader (the Designer plugin and its form test);
  # Designer's CMake package needs Qt OpenGL's, which qt6-tools-dev does not pull in.
  qt6-tools-dev libqt6opengl6-dev
  # The platform plugins beyond xcb and offscreen: vnc (its test and remote service), eglfs,
  # linuxfb for panel PCs without X.
  qt6-qpa-plugins
  libsqlitecpp-dev libsqlite3-dev sqlite3
  libwmf-dev libexpat1-dev libjpeg-dev libpng-dev libfreetype-dev
  # libwmf maps its default font before it plays any metafile, even one without text, and
  # fails without its font set (only recommended by libwmf, so not pulled in here).
  fonts-urw-base35
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
  # The fuzz targets and the sanitizer build: clang with its sanitizer and libFuzzer runtimes,
  # built with Ninja; the language table's round trip through a spreadsheet.
  clang libclang-rt-14-dev
  # The static checks of .clang-tidy (scripts/tidy.sh, which lists the files with python3).
  clang-tidy python3
  libreoffice-calc-nogui
  # The package test: cpack's DEB generator finds the libraries' dependencies with
  # dpkg-shlibdeps (dpkg-dev) and finds the programs to look at with file.
  dpkg-dev file
  # lintian checks the built packages in the package test; systemd-analyze (systemd) verifies
  # the panel's unit and rates its hardening.
  lintian systemd
  # The VNC test grabs a frame of the panel with a VNC client, both in a network namespace of
  # their own whose loopback it brings up (ip).
  vncsnapshot iproute2
  # The plant link: the MQTT client library, and the broker that its tests start themselves;
  # openssl makes the certificates of the TLS test.
  libmosquitto-dev mosquitto openssl
  # The plant link names the cause of a TLS failure with a handshake of its own (OpenSSL).
  libssl-dev
  # The plant brand master: PostgreSQL's client library, and the server that its tests start themselves.
  libpq-dev postgresql
  # A real X server without a screen, to look at the panel in a window of its own (docs/panel.md).
  xvfb
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages are installed already."
  exit 0
fi
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "setup: these packages are missing: ${missing[*]}" >&2
    echo "setup: install them as root (apt-get install ${missing[*]}), or install sudo and run again." >&2
    exit 1
  fi
  sudo=(sudo)
fi
echo "setup: installing ${#missing[@]} packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  "${missing[@]}"
echo "setup: installed ${missing[*]}"
