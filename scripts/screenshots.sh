#!/usr/bin/env bash
# The README's screenshots, made from the real windows: builds the program, assembles a
# program folder with the sample library, and plays the walk-through
# (tests/ui/desktop/walkthrough.cpp) on a private Xvfb screen managed by openbox, in
# English and Japanese, taking each picture with ImageMagick's `import -window root`.
#   bash scripts/screenshots.sh [OUTPUT_FOLDER]        (default docs/screenshots)
# KESTRO_SCREENS lists the screens as WIDTHxHEIGHT@SCALE (default "1280x1024@1"); for
# example KESTRO_SCREENS="1280x1024@1 1024x768@1 1024x768@1.5" to check small screens.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
kestro_install_missing imagemagick
# The walk-through is built with the tests.
kestro_build build -DBUILD_TESTING=ON
cmake --build "$KESTRO_ROOT/build" -j "$KESTRO_JOB_COUNT" --target kestro_walkthrough >/dev/null

output=$(realpath -m "${1:-$KESTRO_ROOT/docs/screenshots}")
mkdir -p "$output"
# The program refuses folders whose path holds "tmp" or "zip": the folder lies in the build.
program="$KESTRO_ROOT/build/walkthrough-program"
case "${program,,}" in *tmp*|*zip*) program="$HOME/KestroPlay-walkthrough" ;; esac
settings=$(mktemp -d)
xvfb_pid= openbox_pid=
cleanup() {
  [ -n "$openbox_pid" ] && kill "$openbox_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$settings"
}
trap cleanup EXIT

start_screen() {  # WIDTHxHEIGHT
  local display_file
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.05; done
  export DISPLAY=":$(tr -d '[:space:]' <"$display_file")"
  rm -f "$display_file"
  openbox --sm-disable >/dev/null 2>&1 &
  openbox_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
}
stop_screen() {
  kill "$openbox_pid" "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  openbox_pid= xvfb_pid=
}

status=0
for screen in ${KESTRO_SCREENS:-1280x1024@1}; do
  size=${screen%@*} scale=${screen#*@}
  suffix=""
  [ "$screen" != "1280x1024@1" ] && suffix="-$size-$scale"
  start_screen "$size"
  for language in en ja; do
    # A fresh program folder and settings each time: every walk-through starts as a new user's.
    rm -rf "$program"
    mkdir -p "$program"
    cp "$KESTRO_ROOT/sample/Library.bin" "$program/"
    cp -r "$KESTRO_ROOT/pages" "$program/pages"
    rm -rf "$settings"/*
    XDG_CONFIG_HOME="$settings" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" \
      "$KESTRO_ROOT/build/bin/kestro_walkthrough" "$program" "$output/$language$suffix" "$language" \
      || status=1
  done
  stop_screen
done
rm -rf "$program"
exit $status
