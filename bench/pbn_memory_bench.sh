#!/usr/bin/env bash
# Peak memory of reading PBN files whose boards lie far apart, against an ordinary PBN
# file of the same boards in the same run (the yardstick): kestro-convert and
# kestro-scan --library on
#  1. the yardstick: the sample library's first 1,000 deals as PBN;
#  2. the same file with a comment of 100 MB between boards 500 and 501;
#  3. the same with 500 MB of empty lines there;
#  4. the comment of 100 MB inside board 501: refused (a game is read whole, up to 8 MiB).
# Medians of 3 runs of /usr/bin/time's maximum resident set size; kestro-convert's figures
# include what the DDS library allocates when it is loaded (given by --help alone).
#
#   bench/pbn_memory_bench.sh [build-dir]
# The files go to a temporary folder under TMPDIR (default /var/tmp) and are removed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
bin=$build/bin
work=$(mktemp -d "${TMPDIR:-/var/tmp}/kestro-pbn-memory.XXXXXX")
trap 'rm -rf "$work"' EXIT

head -c $(( 1000 * 26 )) "$root/sample/Library.bin" > "$work/part.bin"
"$bin/kestro-convert" "$work/part.bin" "$work/plain.pbn" >/dev/null
# The text before board 501 and from it on.
cut=$(grep -b -m1 '^\[Board "501"\]' "$work/plain.pbn" | cut -d: -f1)
head -c "$cut" "$work/plain.pbn" > "$work/before"
tail -c +$(( cut + 1 )) "$work/plain.pbn" > "$work/after"
{ cat "$work/before"; printf '{'; head -c 100000000 /dev/zero | tr '\0' 'x'; printf '}\r\n\r\n'; cat "$work/after"; } \
  > "$work/comment.pbn"
{ cat "$work/before"; head -c 500000000 /dev/zero | tr '\0' '\n'; cat "$work/after"; } > "$work/blank.pbn"
{ cat "$work/before"; head -n 1 "$work/after"; printf '{'; head -c 100000000 /dev/zero | tr '\0' 'x'; printf '}\r\n';
  tail -n +2 "$work/after"; } > "$work/inside.pbn"

median_kb() {  # median of three peak sizes in kB; the exit status must be $1
  local want=$1; shift
  local sizes=() k status
  for k in 1 2 3; do
    status=0
    /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null 2>"$work/err" || status=$?
    [ "$status" -eq "$want" ] || { echo "exit $status, not $want: $*" >&2; cat "$work/err" >&2; exit 1; }
    sizes+=("$(tail -1 "$work/peak")")
  done
  printf '%s\n' "${sizes[@]}" | sort -n | sed -n 2p
}

printf '%-34s %10s %14s %14s\n' file bytes "convert (MB)" "scan (MB)"
for name in plain comment blank inside; do
  file=$work/$name.pbn
  want=0
  [ "$name" = inside ] && want=1
  mkdir -p "$work/scan-$name"
  convert=$(median_kb "$want" "$bin/kestro-convert" "$file" "$work/out.bin" --force)
  scan=$(median_kb "$want" "$bin/kestro-scan" --folder "$work/scan-$name" --library "$file" --no-cache)
  printf '%-34s %10s %14.1f %14.1f\n' "$name.pbn" "$(stat -c %s "$file")" "$(echo "$convert / 1000" | bc -l)" \
    "$(echo "$scan / 1000" | bc -l)"
done
echo "kestro-convert --help alone: $(echo "$(median_kb 0 "$bin/kestro-convert" --help) / 1000" | bc -l | cut -c1-5) MB" \
  "(the DDS library takes its memory when the program starts, whatever it reads)"
"$bin/kestro-convert" "$work/inside.pbn" "$work/out.bin" --force 2>&1 | sed 's|'"$work"'/||g' || true
