#!/usr/bin/env bash
# Times the whole kestro-compare process over the library (the full-size one, or the
# sample library when ../shared is absent), each figure the median of several runs,
# beside the plain pass (every count, no condition) run in turn with it:
#   - --where with a condition turned to the pair (25+ HCP and North balanced),
#   - ten --count definitions of one's own beside every count,
# and the ratio of each to the plain pass, pair by pair; peak memory of each by GNU time.
#
#   bench/kestro_population_bench.sh [build-dir] [runs] [threads]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-7}
threads=${3:-8}
library=$root/../shared/data/full/Library.bin
[ -f "$library" ] || library=$root/../../shared/data/full/Library.bin
[ -f "$library" ] || library=$root/sample/Library.bin
work=$(mktemp -d "${TMPDIR:-/var/tmp}/kestro-population-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$library" "$work/Library.bin"
echo "library: $library ($(( $(stat -c %s "$library") / 26 )) deals), median of $runs runs, $threads threads"

where='hcp(north)+hcp(south) >= 25 && shape(north, any 4333 + any 4432 + any 5332)'
counts=()
for i in 0 1 2 3 4 5 6 7 8 9; do
  counts+=(--count "C$i=hcp(north)+hcp(south)+$i*0.5*(spades(north)+spades(south)>8)+loser(north)")
done
compare() { "$build/bin/kestro-compare" --folder "$work" --threads "$threads" --no-cache "$@"; }

median() { sort -n | awk '{a[NR]=$1} END {printf "%.3f\n", a[int((NR+1)/2)]}'; }
seconds() { local start end; start=$(date +%s.%N); "$@" >/dev/null 2>&1; end=$(date +%s.%N); echo "$end - $start" | bc; }
peak() {  # peak resident memory of kestro-compare with these arguments, by GNU time when present
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f %M "$build/bin/kestro-compare" --folder "$work" --threads "$threads" --no-cache "$@" 2>&1 \
      >/dev/null | tail -1 | awk '{printf "%.1f MiB\n", $1 / 1024}'
  else echo "(no /usr/bin/time)"; fi
}

compare >/dev/null; compare --where "$where" >/dev/null; compare "${counts[@]}" >/dev/null  # warm-up
: >"$work/plain"; : >"$work/where"; : >"$work/counts"; : >"$work/where.r"; : >"$work/counts.r"
for _ in $(seq "$runs"); do
  p=$(seconds compare); w=$(seconds compare --where "$where")
  q=$(seconds compare); c=$(seconds compare "${counts[@]}")
  echo "$p" >>"$work/plain"; echo "$q" >>"$work/plain"; echo "$w" >>"$work/where"; echo "$c" >>"$work/counts"
  echo "$w / $p" | bc -l >>"$work/where.r"; echo "$c / $q" | bc -l >>"$work/counts.r"
done
echo "plain pass (every count):          $(median <"$work/plain") s, peak $(peak)"
echo "--where (25+ HCP, North balanced): $(median <"$work/where") s, peak $(peak --where "$where"), ratio $(median <"$work/where.r")"
echo "ten --count beside every count:    $(median <"$work/counts") s, peak $(peak "${counts[@]}"), ratio $(median <"$work/counts.r")"
