#!/usr/bin/env bash
# Whole-process figures of the library scan on every core against the least any scan
# must do: read_decode_limit_bench reads the same files (from the page cache) and
# decodes every deal's HCP and trick digits on one thread. The commands of a line run in
# turn, run after run, and each figure is the median; the ratio is to the limit.
#  1. the full library (or the sample library when ../shared is absent), the cache
#     written: kestro-scan on the machine's cores, with --threads 1, and both on two
#     processors (taskset -c 0,1);
#  2. a library of Pavlicek's size, ten .zrd files of 1,048,576 deals made from the
#     library by kestro-convert and repetition, scanned through ten --library options;
#  3. the window's scan, click on Start to "Finished" (window_scan_bench, table shown
#     and closed), beside the tool's own time for its scan.
#
#   bench/chunked_scan_bench.sh [build-dir] [runs] [library.bin] [before-build-dir]
# With a fourth folder, the kestro-scan of that build (an earlier version) runs beside
# this one's in the same rounds, and its figures are printed as "before".
# The files go to a temporary folder under TMPDIR (default /var/tmp) and are removed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-9}
library=${3:-$root/../shared/data/full/Library.bin}
[ -f "$library" ] || library=$root/sample/Library.bin
bin=$build/bin
before=${4:-}
work=$(mktemp -d "${TMPDIR:-/var/tmp}/kestro-chunked-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
deals=$(( $(stat -c %s "$library") / 26 ))
echo "library: $library ($deals deals), $(nproc) processors, medians of $runs runs"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ratio() { echo "scale=2; $1 / $2" | bc; }

# Runs each named command once per round, in turn, and prints the median seconds of
# each: side_by_side NAME... with the commands in the functions run_NAME.
side_by_side() {
  local name
  for name in "$@"; do : >"$work/times.$name"; done
  # Wall-clock, user and system seconds of each command, its children included: on a
  # loaded machine the processor time is the figure that holds.
  local TIMEFORMAT="%R %U %S"
  for _ in $(seq "$runs"); do
    for name in "$@"; do
      { time "run_$name" >/dev/null 2>&1; } 2>>"$work/times.$name"
    done
  done
  for name in "$@"; do echo "$name $(awk '{print $1}' "$work/times.$name" | median)"; done >"$work/medians"
  for name in "$@"; do
    printf '  %-18s wall %s s, processor time %s s\n' "$name" "$(awk '{print $1}' "$work/times.$name" | median)" \
      "$(awk '{print $2 + $3}' "$work/times.$name" | median)"
  done
}
med() { awk -v n="$1" '$1 == n {print $2}' "$work/medians"; }

# 1. The full library.
mkdir -p "$work/full"
cp "$library" "$work/full/Library.bin"
run_limit() { "$bin/read_decode_limit_bench" "$work/full/Library.bin"; }
run_cores() { rm -rf "$work/full/DataFiles"; "$bin/kestro-scan" --folder "$work/full" --options DL; }
run_one() { rm -rf "$work/full/DataFiles"; "$bin/kestro-scan" --folder "$work/full" --options DL --threads 1; }
run_two_limit() { taskset -c 0,1 "$bin/read_decode_limit_bench" "$work/full/Library.bin"; }
run_two_cores() { rm -rf "$work/full/DataFiles"; taskset -c 0,1 "$bin/kestro-scan" --folder "$work/full" --options DL; }
run_two_one() { rm -rf "$work/full/DataFiles"; taskset -c 0,1 "$bin/kestro-scan" --folder "$work/full" --options DL --threads 1; }
run_before_cores() { rm -rf "$work/full/DataFiles"; "$before/bin/kestro-scan" --folder "$work/full" --options DL; }
run_before_two_cores() { rm -rf "$work/full/DataFiles"; taskset -c 0,1 "$before/bin/kestro-scan" --folder "$work/full" --options DL; }
if [ -n "$before" ]; then
  side_by_side limit cores before_cores one two_limit two_cores before_two_cores two_one
else
  side_by_side limit cores one two_limit two_cores two_one
fi
limit=$(med limit)
echo "full library, cache written: limit $limit s; every core $(med cores) s ($(ratio "$(med cores)" "$limit")x);" \
     "--threads 1 $(med one) s ($(ratio "$(med one)" "$limit")x)"
[ -z "$before" ] || echo "  before: every core $(med before_cores) s ($(ratio "$(med before_cores)" "$limit")x)"
echo "on two processors: limit $(med two_limit) s; default threads $(med two_cores) s; --threads 1 $(med two_one) s"
[ -z "$before" ] || echo "  before: default threads on two processors $(med before_two_cores) s"

# 2. Ten .zrd files of 1,048,576 deals.
per_file=1048576
copies=$(( (10 * per_file + deals - 1) / deals ))
inputs=()
for _ in $(seq "$copies"); do inputs+=("$library"); done
"$bin/kestro-convert" "${inputs[@]}" "$work/all.zrd" >/dev/null
ten=()
for k in $(seq 0 9); do
  dd if="$work/all.zrd" of="$work/part$k.zrd" bs=$(( 23 * 4096 )) skip=$(( k * per_file / 4096 )) \
     count=$(( per_file / 4096 )) status=none
  ten+=("$work/part$k.zrd")
done
rm -f "$work/all.zrd"
libraries=()
for file in "${ten[@]}"; do libraries+=(--library "$file"); done
mkdir -p "$work/ten"
run_ten_limit() { "$bin/read_decode_limit_bench" "${ten[@]}"; }
run_ten() { rm -rf "$work/ten/DataFiles"; "$bin/kestro-scan" --folder "$work/ten" "${libraries[@]}" --no-cache; }
run_ten_one() { rm -rf "$work/ten/DataFiles"; "$bin/kestro-scan" --folder "$work/ten" "${libraries[@]}" --no-cache --threads 1; }
run_before_ten() { rm -rf "$work/ten/DataFiles"; "$before/bin/kestro-scan" --folder "$work/ten" "${libraries[@]}" --no-cache; }
if [ -n "$before" ]; then side_by_side ten_limit ten before_ten ten_one; else side_by_side ten_limit ten ten_one; fi
echo "ten .zrd files, $(( 10 * per_file )) deals: limit $(med ten_limit) s; every core $(med ten) s" \
     "($(ratio "$(med ten)" "$(med ten_limit)")x); --threads 1 $(med ten_one) s"
[ -z "$before" ] || echo "  before: every core $(med before_ten) s ($(ratio "$(med before_ten)" "$(med ten_limit)")x)"
rm -f "${ten[@]}"

# 3. The window's scan beside the tool's.
if [ -x "$bin/window_scan_bench" ]; then
  tool=()
  for _ in $(seq "$runs"); do
    rm -rf "$work/full/DataFiles"
    tool+=("$("$bin/kestro-scan" --folder "$work/full" 2>&1 | sed -n 's/.* in \([0-9.]*\) s;.*/\1/p')")
  done
  echo "the tool's library scan, as it reports it: $(printf '%s\n' "${tool[@]}" | median) s (median)"
  QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bin/window_scan_bench" "$library" "$runs"
else
  echo "window_scan_bench not built: the window's figure is left out"
fi
