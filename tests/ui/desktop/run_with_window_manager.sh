#!/usr/bin/env bash
# Runs a window test as a user sees the windows: on a private Xvfb display managed by
# openbox, with Qt's X11 platform. Stacking and focus exist only under a window manager.
# Exits 77, which CTest counts as skipped, when Xvfb, openbox or xprop is missing.
#   run_with_window_manager.sh TEST_PROGRAM [ARGUMENTS...]
set -u
program=$1
shift
for tool in Xvfb openbox xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (Debian: xvfb, openbox, x11-utils)"
    exit 77
  fi
done

display_file=$(mktemp)
xvfb_pid= openbox_pid=
cleanup() {
  [ -n "$openbox_pid" ] && kill "$openbox_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -f "$display_file"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it accepts clients. Both
# waits allow 30 s: a machine busy with builds can hold a new X server back that long.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 600); do
  [ -s "$display_file" ] && break
  sleep 0.05
done
if [ ! -s "$display_file" ]; then
  echo "Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$(tr -d '[:space:]' <"$display_file")"

openbox --sm-disable >/dev/null 2>&1 &
openbox_pid=$!
for _ in $(seq 600); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  echo "openbox did not start" >&2
  exit 1
fi

QT_QPA_PLATFORM=xcb "$program" "$@"
