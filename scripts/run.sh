#!/usr/bin/env bash
# Installs what is missing, builds the program and the tools in build/ (not the tests:
# scripts/test.sh builds those), assembles the program folder build/program (the
# program, the sample library, the pages) and starts the program there. The window needs
# a display: a desktop session, or xvfb-run.
# KESTRO_JOBS: the parallel jobs of the build (default: nproc).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

no_display() {
  # On a machine where the set-up has not run yet, xvfb-run is not there either.
  local install="" sudo=""
  if ! command -v xvfb-run > /dev/null 2>&1; then
    [ "$(id -u)" -eq 0 ] || sudo="sudo "
    install=" (from Debian's xvfb and xauth: ${sudo}apt-get install xvfb xauth)"
  fi
  echo "run.sh: there is no display to open the window on ($1); start it in a desktop session, or without one under xvfb-run: xvfb-run bash scripts/run.sh$install" >&2
  exit 1
}
# Said before the build, not minutes later. A platform chosen by hand (QT_QPA_PLATFORM=
# offscreen, say) is the user's affair.
case "${QT_QPA_PLATFORM:-}" in
  "" | xcb* | wayland*)
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      no_display "neither DISPLAY nor WAYLAND_DISPLAY is set"
    fi
    kestro_install_missing
    if [ -z "${WAYLAND_DISPLAY:-}" ] && ! xdpyinfo > /dev/null 2>&1; then
      no_display "the display $DISPLAY does not answer"
    fi ;;
  *)
    kestro_install_missing ;;
esac
kestro_build build -DBUILD_TESTING=OFF -DKESTRO_BUILD_BENCH=OFF

program="$KESTRO_ROOT/build/program"
case "${program,,}" in
  *tmp*|*zip*)
    # The program refuses to run from such a folder; use one in the home folder.
    program="$HOME/KestroPlay"
    echo "The build lies under a folder whose path holds \"tmp\" or \"zip\", from which the program" >&2
    echo "refuses to run; the program folder is $program instead." >&2 ;;
esac
echo "Program folder: $program (put Ginsberg's Library.bin or Library.asc there)" >&2
mkdir -p "$program"
cp "$KESTRO_ROOT/build/bin/kestroplay" "$program/"
# A library the user put there (Ginsberg's own, for example) is kept.
if [ ! -e "$program/Library.bin" ] && [ ! -e "$program/Library.asc" ]; then
  cp "$KESTRO_ROOT/sample/Library.bin" "$program/"
fi
if [ -d "$KESTRO_ROOT/pages" ]; then
  mkdir -p "$program/pages"
  cp -r "$KESTRO_ROOT/pages/." "$program/pages/"
fi
cd "$program"
exec ./kestroplay "$@"
