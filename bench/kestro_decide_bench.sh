#!/usr/bin/env bash
# Times the whole kestro-decide process beside the plain kestro-compare pass in one run,
# both reading the library (never the cache), each figure the median of several runs
# taken in alternation:
#   - kestro-compare --counts named (the named counts' measures and success rates),
#   - kestro-decide --count named (every decision, vulnerability and scoring of the named
#     counts, with the deal-resampled replicates),
# and the ratio of the two, pair by pair; and the peak memory of each.
#
#   bench/kestro_decide_bench.sh [build-dir] [runs] [threads]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-5}
threads=${3:-4}
library=$root/../shared/data/full/Library.bin
[ -f "$library" ] || library=$root/../../shared/data/full/Library.bin
[ -f "$library" ] || library=$root/sample/Library.bin
work=$(mktemp -d "${TMPDIR:-/var/tmp}/kestro-decide-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$library" "$work/Library.bin"
echo "library: $library ($(( $(stat -c %s "$library") / 26 )) deals), median of $runs runs, $threads threads"

median() { sort -n | awk '{a[NR]=$1} END {printf "%.3f\n", a[int((NR+1)/2)]}'; }
# Seconds and peak kilobytes of one whole process.
measure() { /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>&1; cat "$work/time"; }
compare=("$build/bin/kestro-compare" --folder "$work" --counts named --no-cache --threads "$threads")
decide=("$build/bin/kestro-decide" --folder "$work" --count named --threads "$threads")

"${compare[@]}" >/dev/null 2>&1; "${decide[@]}" >/dev/null 2>&1  # warm-up
: >"$work/c"; : >"$work/d"; : >"$work/r"; : >"$work/cm"; : >"$work/dm"
for _ in $(seq "$runs"); do
  read -r a am <<<"$(measure "${compare[@]}")"; read -r b bm <<<"$(measure "${decide[@]}")"
  echo "$a" >>"$work/c"; echo "$b" >>"$work/d"; echo "$b / $a" | bc -l >>"$work/r"
  echo "$am" >>"$work/cm"; echo "$bm" >>"$work/dm"
done
echo "kestro-compare --counts named (library):    $(median <"$work/c") s, $(median <"$work/cm") KB peak"
echo "kestro-decide --count named (all decisions): $(median <"$work/d") s, $(median <"$work/dm") KB peak"
echo "ratio decide / compare, pair by pair (median): $(median <"$work/r")"
