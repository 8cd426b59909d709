#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the panel application need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail
packages=(
  cmake g++ pkg-config ccache
  qt6-base-dev libgl-dev
  libsqlitecpp-dev libsqlite3-dev sqlite3
  libwmf-dev libexpat1-dev libjpeg-dev libpng-dev libfreetype-dev
  # libwmf maps its default font before it plays any metafile, even one without text, and
  # fails without its font set (only recommended by libwmf, so not pulled in here).
  fonts-urw-base35
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
  # The fuzz targets and the sanitizer build: clang with its sanitizer and libFuzzer runtimes,
  # built with Ninja; the language table's round trip through a spreadsheet.
  clang libclang-rt-14-dev ninja-build
  libreoffice-calc-nogui
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
