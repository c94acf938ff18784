#!/usr/bin/env bash
# Times the whole kestro-hand process over the full-size library (or the sample library
# when ../shared is absent) beside the read-and-decode limit (a process that reads the
# library and decodes every deal's HCP and tricks, nothing else), the two in turn, each
# figure the median of several runs: a pair (its counts and the library's pairs like it,
# with the decisions' replicates), and one hand (the pairs where either hand matches).
#
#   bench/kestro_hand_bench.sh [build-dir] [runs] [threads]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-11}
threads=${3:-$(nproc)}
library=$root/../shared/data/full/Library.bin
[ -f "$library" ] || library=$root/../../shared/data/full/Library.bin
[ -f "$library" ] || library=$root/sample/Library.bin
echo "library: $library ($(( $(stat -c %s "$library") / 26 )) deals), median of $runs runs, $threads threads"

seconds() { local start end; start=$(date +%s.%N); "$@" >/dev/null 2>&1; end=$(date +%s.%N); echo "$end - $start" | bc; }
median() { sort -n | awk '{a[NR]=$1} END {printf "%.3f\n", a[int((NR+1)/2)]}'; }

pair=("$build/bin/kestro-hand" "SAKQ2, HJ4, DKT93, CA82" "SJ98, HQ32, DA54, CJT76" --library "$library" --threads "$threads")
hand=("$build/bin/kestro-hand" "SAKQ2, HJ4, DKT93, CA82" --library "$library" --threads "$threads")
"${pair[@]}" >/dev/null 2>&1  # warm-up: the library in the page cache
p=() h=() l=() pr=() hr=()
for _ in $(seq "$runs"); do
  pw=$(seconds "${pair[@]}")
  hw=$(seconds "${hand[@]}")
  lw=$(seconds "$build/bin/read_decode_limit_bench" "$library")
  p+=("$pw") h+=("$hw") l+=("$lw")
  pr+=("$(echo "$pw / $lw" | bc -l)") hr+=("$(echo "$hw / $lw" | bc -l)")
done
echo "kestro-hand, a pair:  $(printf '%s\n' "${p[@]}" | median) s wall"
echo "kestro-hand, a hand:  $(printf '%s\n' "${h[@]}" | median) s wall"
echo "read-and-decode:      $(printf '%s\n' "${l[@]}" | median) s wall"
echo "ratio pair / limit:   $(printf '%s\n' "${pr[@]}" | median) (median run by run; the goal is 3 or less)"
echo "ratio hand / limit:   $(printf '%s\n' "${hr[@]}" | median)"
