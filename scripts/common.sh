#!/usr/bin/env bash
# Shared by the set-up commands: install what is missing, then configure and build.
set -euo pipefail

KESTRO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
KESTRO_PACKAGES=(g++ make cmake pkg-config libgtest-dev qt6-base-dev libdds-dev
  fonts-liberation fonts-ipafont-gothic
  xvfb xauth openbox x11-utils
  libxxhash-dev)
# The window tests in a font taller than the machine's own (Open Sans has the measures
# of Noto Sans, KDE's font), and the files written in a locale with a decimal comma.
KESTRO_PACKAGES+=(fonts-open-sans locales)
KESTRO_LOCALES=(de_DE.UTF-8)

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

# Parallel jobs of the builds and of the tests: KESTRO_JOBS, by default the processors
# this process may run on (nproc follows the affinity mask, as taskset sets it).
kestro_jobs() {
  local jobs=${KESTRO_JOBS:-}
  if [ -z "$jobs" ]; then
    nproc
  elif [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "$jobs"
  else
    echo "KESTRO_JOBS is a number of parallel jobs (1 or more), not '$jobs'" >&2
    return 2
  fi
}
KESTRO_JOB_COUNT=$(kestro_jobs)

kestro_as_root() {
  if [ "$(id -u)" -ne 0 ]; then sudo "$@"; else "$@"; fi
}

kestro_install_missing() {
  local missing=() package
  for package in "${KESTRO_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
      || missing+=("$package")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}" >&2
    kestro_as_root apt-get update -qq
    kestro_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
  fi
  kestro_make_locales
}

# The locales of KESTRO_LOCALES, made as Debian makes them: named in /etc/locale.gen, then
# locale-gen (which keeps them when the locales package is upgraded).
kestro_make_locales() {
  local locale wanted=()
  for locale in "${KESTRO_LOCALES[@]}"; do
    # locale -a names de_DE.UTF-8 as de_DE.utf8.
    locale -a 2>/dev/null | grep -qix "${locale/UTF-8/utf8}" || wanted+=("$locale")
  done
  [ ${#wanted[@]} -eq 0 ] && return 0
  echo "Making the locales: ${wanted[*]}" >&2
  for locale in "${wanted[@]}"; do
    if grep -Eq "^# *$locale UTF-8" /etc/locale.gen; then
      kestro_as_root sed -i -E "s/^# *($locale UTF-8)/\1/" /etc/locale.gen
    elif ! grep -Eq "^$locale UTF-8" /etc/locale.gen; then
      echo "$locale UTF-8" | kestro_as_root tee -a /etc/locale.gen >/dev/null
    fi
  done
  kestro_as_root locale-gen >/dev/null
}

# kestro_build DIR [cmake options...]: configures and builds DIR; what CMake and the
# compiler said is kept in DIR/build.log as well.
kestro_build() {
  local dir=$1; shift
  mkdir -p "$KESTRO_ROOT/$dir"
  local log="$KESTRO_ROOT/$dir/build.log"
  {
    cmake -S "$KESTRO_ROOT" -B "$KESTRO_ROOT/$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    cmake --build "$KESTRO_ROOT/$dir" -j "$KESTRO_JOB_COUNT"
  } 2>&1 | tee "$log"
}

# kestro_refuse_warnings DIR: fails when the last kestro_build of DIR printed a warning
# (the compiler's, the linker's or CMake's). Only the test command is this strict: a
# newer compiler's new warning does not stop anyone's own build.
kestro_refuse_warnings() {
  local log="$KESTRO_ROOT/$1/build.log" warnings
  warnings=$(grep -E ': warning: |^CMake Warning' "$log" || true)
  [ -z "$warnings" ] && return 0
  echo "$warnings" >&2
  echo "The build in $1 printed $(grep -c . <<< "$warnings") warning(s); the test command takes none (the whole output: $log)." >&2
  return 1
}
