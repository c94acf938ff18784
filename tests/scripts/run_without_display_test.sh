#!/usr/bin/env bash
# scripts/run.sh without a display: one sentence that says how to give it one (a desktop
# session, or xvfb-run) and status 1, before it installs or builds anything when no
# display is named, and before the build when the display named does not answer.
# Stand-ins for apt-get, sudo and cmake end the test should run.sh go on that far.
#
#   run_without_display_test.sh SOURCE_ROOT
set -euo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
for tool in apt-get sudo cmake; do
  printf '#!/bin/sh\necho "run.sh went on to run %s" >&2\nexit 99\n' "$tool" > "$work/bin/$tool"
done
chmod +x "$work/bin/"*
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# run_sh NAME [VARIABLE=VALUE...]: run.sh with nothing of a display but what is given.
run_sh() {
  local name=$1 status=0
  shift
  said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH="$work/bin:$PATH" "$@" \
    timeout 60 bash "$root/scripts/run.sh" 2>&1) || status=$?
  [ "$status" -eq 1 ] || fail "$name: run.sh ended with status $status: $said"
  [ "$(grep -c . <<< "$said")" -eq 1 ] || fail "$name: run.sh said more than one line: $said"
  grep -q '^run.sh: there is no display to open the window on (.*); start it in a desktop session, or without one under xvfb-run: xvfb-run bash scripts/run.sh\( (from .*)\)\?$' <<< "$said" \
    || fail "$name: run.sh said: $said"
}

run_sh "no display named"
grep -q "neither DISPLAY nor WAYLAND_DISPLAY is set" <<< "$said" || fail "no display named: the reason: $said"
run_sh "no display named, xcb asked for" QT_QPA_PLATFORM=xcb
if command -v xvfb-run > /dev/null; then
  grep -q "(from " <<< "$said" && fail "xvfb-run there: run.sh says to install it: $said"
fi

# A fresh machine, where the set-up has not run: no xvfb-run on the PATH either. The
# sentence then says which packages give it.
mkdir "$work/no-xvfb"
for tool in /usr/bin/* /usr/sbin/*; do
  [ "${tool##*/}" = xvfb-run ] || ln -sf "$tool" "$work/no-xvfb/"
done
said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH="$work/bin:$work/no-xvfb" \
  timeout 60 bash "$root/scripts/run.sh" 2>&1) && fail "no xvfb-run: run.sh went on: $said"
grep -q '^run.sh: there is no display .*: xvfb-run bash scripts/run.sh (from Debian.s xvfb and xauth: \(sudo \)\?apt-get install xvfb xauth)$' <<< "$said" \
  || fail "no xvfb-run: run.sh said: $said"

# A display that no server holds. The set-up is taken as done (every package and locale
# there), so that run.sh reaches the display's check.
printf '#!/bin/sh\necho "install ok installed"\n' > "$work/bin/dpkg-query"
printf '#!/bin/sh\necho de_DE.utf8\n' > "$work/bin/locale"
chmod +x "$work/bin/dpkg-query" "$work/bin/locale"
for number in $(seq 990 999); do
  [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] || break
done
run_sh "a display that does not answer" DISPLAY=":$number"
grep -q "the display :$number does not answer" <<< "$said" || fail "a display that does not answer: the reason: $said"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "run.sh without a display: every check passed"
