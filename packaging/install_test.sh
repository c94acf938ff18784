#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a user of the installed
# program gets: every file in its place, a desktop entry that desktop-file-validate
# accepts, manual pages that man renders without a warning, --version and --help, and
# a first start that makes the user's data folder with the sample library in it, starts
# of users whose folders hold "tmp" or "zip", and a read-only start when the user's
# folder cannot be made.
# Exit 77 (skipped) when a tool it needs is missing.
#
#   install_test.sh BUILD PREFIX "PROGRAM;PROGRAM;..."
set -euo pipefail
build=$1
prefix=$2
IFS=';' read -r -a programs <<< "$3"

for tool in desktop-file-validate man timeout; do
  command -v "$tool" > /dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

# The installed program refuses to run from a folder whose path holds "tmp" or "zip" (an
# unpacked archive); a build in such a folder is installed under the home folder instead.
case "${prefix,,}" in
  *tmp* | *zip*) prefix="$HOME/kestro-install-test-$$" ;;
esac
trap 'rm -rf "$HOME/kestro-install-test-$$"' EXIT
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" > /dev/null
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

expected=(share/kestroplay/Library.bin)
for page in GetLibrary DownloadGinsberg KestroPlayprob; do
  expected+=("share/kestroplay/pages/$page.HTML" "share/kestroplay/pages/$page.htm")
done
for program in "${programs[@]}"; do expected+=("bin/$program" "share/man/man1/$program.1.gz"); done
expected+=(share/doc/kestroplay/copyright share/doc/kestroplay/changelog.Debian.gz
  share/doc/kestroplay/examples/slurm_makelib.sh)
mpi_build=""
if [ -x "$build/bin/kestro-makelib-mpi" ]; then
  mpi_build=lib/kestroplay/kestro-makelib-mpi
  expected+=("$mpi_build" share/doc/kestroplay-mpi/copyright)
fi
simulate_mpi_build=""
if [ -x "$build/bin/kestro-simulate-mpi" ]; then
  simulate_mpi_build=lib/kestroplay/kestro-simulate-mpi
  expected+=("$simulate_mpi_build")
fi
if [[ " ${programs[*]} " == *" kestroplay "* ]]; then
  expected+=(share/applications/kestroplay.desktop share/icons/hicolor/scalable/apps/kestroplay.svg)
  for size in 48 128 256; do expected+=("share/icons/hicolor/${size}x${size}/apps/kestroplay.png"); done
fi
for file in "${expected[@]}"; do [ -s "$prefix/$file" ] || fail "$file is missing or empty"; done
for program in "${programs[@]}"; do [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"; done

if [ -f "$prefix/share/applications/kestroplay.desktop" ]; then
  desktop-file-validate "$prefix/share/applications/kestroplay.desktop" || fail "desktop-file-validate refuses the entry"
  grep -q '^Name\[ja\]=' "$prefix/share/applications/kestroplay.desktop" || fail "the desktop entry has no Japanese name"
fi

version=$(sed -n 's/^#define KESTRO_VERSION "\(.*\)"/\1/p' "$build/generated/kestro_version.h")
for program in "${programs[@]}"; do
  page="$prefix/share/man/man1/$program.1.gz"
  [ -f "$page" ] || continue
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null) || fail "man -l $program.1 fails"
  [ -z "$warnings" ] || fail "man -l $program.1 warns: $warnings"
  MANWIDTH=80 man -l "$page" 2> /dev/null | grep -q "^NAME" || fail "$program.1 has no NAME section"
  # The usual sections, in the usual order, and no others.
  sections=$(zcat "$page" | sed -n 's/^\.SH *//p' | tr -d '"' | paste -sd '|')
  [ "$sections" = "NAME|SYNOPSIS|DESCRIPTION|OPTIONS|EXIT STATUS|ENVIRONMENT|FILES|EXAMPLES|SEE ALSO" ] \
    || fail "$program.1 has the sections $sections"
  zgrep -q "@VERSION@" "$page" && fail "$program.1 still holds @VERSION@"
  # Every option of --help is on the page.
  rendered=$(MANWIDTH=200 man -l "$page" 2> /dev/null)
  for option in $("$prefix/bin/$program" --help 2>&1 | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -q -- "$option" <<< "$rendered" || fail "$program.1 does not mention $option"
  done
  answer=$("$prefix/bin/$program" --version 2>&1) || fail "$program --version fails"
  [[ "$answer" == "$program $version"* ]] || fail "$program --version says '$answer'"
done

# The plain kestro-makelib started by mpirun hands over to the installed MPI build.
if [ -n "$mpi_build" ] && command -v mpirun > /dev/null; then
  made=$(OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 mpirun -np 2 --oversubscribe \
    "$prefix/bin/kestro-makelib" --deals 3 --seed 4 --threads 1 --folder "$prefix/mpi-library" 2>&1) \
    || fail "mpirun of the installed kestro-makelib fails: $made"
  grep -q "in 2 processes" <<< "$made" || fail "the installed kestro-makelib did not run as 2 MPI processes: $made"
fi
# So does the plain kestro-simulate, whose MPI build solves the same deals.
if [ -n "$simulate_mpi_build" ] && command -v mpirun > /dev/null; then
  printf 'produce 3\naction printoneline\n' > "$prefix/simulate.dl"
  made=$(OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 mpirun -np 2 --oversubscribe \
    "$prefix/bin/kestro-simulate" "$prefix/simulate.dl" --seed 4 --threads 1 2>&1) \
    || fail "mpirun of the installed kestro-simulate fails: $made"
  grep -q "in 2 processes" <<< "$made" || fail "the installed kestro-simulate did not run as 2 MPI processes: $made"
fi

if [ -x "$prefix/bin/kestroplay" ]; then
  "$prefix/bin/kestroplay" --help | grep -q '^Usage: kestroplay' || fail "kestroplay --help prints no usage"
  # The first start of the installed program: the user's folder is made, the sample
  # library put in; the window then waits for the user, so the start is ended after a while.
  home="$prefix/home"
  mkdir -p "$home"
  status=0
  env -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen timeout 5 "$prefix/bin/kestroplay" > /dev/null 2>&1 || status=$?
  [ "$status" -eq 124 ] || fail "the installed kestroplay ended with status $status instead of running"
  user="$home/.local/share/KestroPlay"
  cmp -s "$user/Library.bin" "$prefix/share/kestroplay/Library.bin" || fail "the sample library is not in $user"
  [ -d "$user/DataFiles" ] || fail "$user/DataFiles was not made"
  [ ! -e "$prefix/bin/DataFiles" ] || fail "the installed program wrote beside itself"

  # start NAME HOME [XDG_DATA_HOME]: a start of the installed program that must go on
  # running; what it said on standard error is left in $said.
  start() {
    local name=$1 home=$2 xdg=${3:-} status=0
    mkdir -p "$home"
    said=$(env -u XDG_DATA_HOME HOME="$home" ${xdg:+XDG_DATA_HOME="$xdg"} QT_QPA_PLATFORM=offscreen \
      timeout 5 "$prefix/bin/kestroplay" 2>&1 > /dev/null) || status=$?
    [ "$status" -eq 124 ] || fail "$name: kestroplay ended with status $status: $said"
    if grep -q 'neither "tmp" nor "zip"' <<< "$said"; then fail "$name: refused as an archive: $said"; fi
  }
  # The archive check is about the installation, not the user's folder.
  start "a user named zipporah" "$prefix/users/zipporah"
  cmp -s "$prefix/users/zipporah/.local/share/KestroPlay/Library.bin" "$prefix/share/kestroplay/Library.bin" \
    || fail "zipporah got no sample library"
  start "XDG_DATA_HOME holding tmp" "$prefix/users/u" "$prefix/users/u/mytmpdata"
  [ -d "$prefix/users/u/mytmpdata/KestroPlay/DataFiles" ] || fail "mytmpdata/KestroPlay/DataFiles was not made"
  # A user's folder that cannot be made: the true reason, and a read-only start on the
  # installed sample. A plain file in the way binds root too; a read-only home the others.
  : > "$prefix/users/file"
  start "a file where the data folder goes" "$prefix/users/v" "$prefix/users/file/data"
  grep -q 'Not a directory' <<< "$said" || fail "no true reason for a data folder under a file: $said"
  grep -q 'results cannot be kept' <<< "$said" || fail "no word of a read-only run: $said"
  if [ "$(id -u)" -ne 0 ]; then
    mkdir -p "$prefix/users/readonly"
    chmod 555 "$prefix/users/readonly"
    start "a read-only home" "$prefix/users/readonly"
    chmod 755 "$prefix/users/readonly"
    grep -q 'Permission denied' <<< "$said" || fail "no true reason for a read-only home: $said"
    grep -q 'results cannot be kept' <<< "$said" || fail "no word of a read-only run in a read-only home: $said"
  fi
  [ ! -e "$prefix/share/kestroplay/DataFiles" ] || fail "a read-only run wrote beside the installed sample"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "install into $prefix: ${#expected[@]} files in place, every check passed"
