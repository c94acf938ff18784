#!/usr/bin/env bash
# Shared by the set-up commands: install what is missing, then configure and build.
set -euo pipefail

KESTRO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
KESTRO_PACKAGES=(g++ make cmake pkg-config libgtest-dev qt6-base-dev libdds-dev
  fonts-liberation fonts-ipafont-gothic
  xvfb openbox x11-utils
  libxxhash-dev)

# Pictures of the graphs as SVG, and the charts of the comparison window (Qt Charts
# needs the OpenGL module's development files).
KESTRO_PACKAGES+=(qt6-svg-dev qt6-charts-dev libqt6opengl6-dev)
# MPI runs of kestro-makelib; the install test and the Debian packages, which lintian checks.
KESTRO_PACKAGES+=(libopenmpi-dev openmpi-bin desktop-file-utils man-db dpkg-dev file lintian)
# dealer, the test oracle of the condition language and kestro-query.
KESTRO_PACKAGES+=(dealer)
# Debian's deal: an independent source of PBN deals for the library reading tests.
KESTRO_PACKAGES+=(deal)
# A real browser, headless, for the session's HTML report.
KESTRO_PACKAGES+=(chromium)
# Qt's own dialogs in Japanese; the saved pictures checked against librsvg and ImageMagick.
KESTRO_PACKAGES+=(qt6-translations-l10n librsvg2-bin imagemagick)

kestro_install_missing() {
  local missing=() package
  for package in "${KESTRO_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
      || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# kestro_build DIR [cmake options...]
kestro_build() {
  local dir=$1; shift
  cmake -S "$KESTRO_ROOT" -B "$KESTRO_ROOT/$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$KESTRO_ROOT/$dir" -j "$(nproc)"
}
