#!/usr/bin/env bash
# Times the whole kestro-compare process on the full-size library (or the sample library
# when ../shared is absent), each figure the median of several runs:
#   - the 128 option combinations from the evaluation cache,
#   - beside it, 128 runs of kestro-scan from the same cache, alternating with it, and
#     the ratio of the two,
#   - everything (the 128 combinations and the named counts) from the library;
# and checks that the 128 tally files of --write-tallies equal those of the 128 scans.
#
#   bench/kestro_compare_bench.sh [build-dir] [runs] [threads]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-5}
threads=${3:-8}
# ../shared beside the repository, or beside the folder of worktrees.
library=$root/../shared/data/full/Library.bin
[ -f "$library" ] || library=$root/../../shared/data/full/Library.bin
[ -f "$library" ] || library=$root/sample/Library.bin
work=$(mktemp -d "${TMPDIR:-/var/tmp}/kestro-compare-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/compare" "$work/scans"
cp "$library" "$work/compare/Library.bin"
cp "$library" "$work/scans/Library.bin"
echo "library: $library ($(( $(stat -c %s "$library") / 26 )) deals), median of $runs runs, $threads threads"

# A library scan writes the cache; the full library's is accepted by the start-up rule.
"$build/bin/kestro-scan" --folder "$work/compare" 2>/dev/null
cp -r "$work/compare/DataFiles" "$work/scans/"
cache_bytes=$(stat -c %s "$work/compare/DataFiles/Kestro.bin")
if [ "$cache_bytes" -lt 1000000 ]; then
  echo "the cache ($cache_bytes bytes) is too short to be used: the cache figures read the library"
fi

median() { sort -n | awk '{a[NR]=$1} END {printf "%.3f\n", a[int((NR+1)/2)]}'; }
seconds() { local start end; start=$(date +%s.%N); "$@" >/dev/null 2>&1; end=$(date +%s.%N); echo "$end - $start" | bc; }

letters() {  # combination number -> option letters
  local m=$1 l="" i=0 c
  for c in D L S B A C U; do (( (m >> i) & 1 )) && l="$l$c"; i=$((i + 1)); done
  echo "${l:-none}"
}
scans() { for m in $(seq 0 127); do "$build/bin/kestro-scan" --folder "$work/scans" --options "$(letters "$m")"; done; }
compare_options() { "$build/bin/kestro-compare" --folder "$work/compare" --counts options --threads "$threads" --write-tallies; }
compare_all() { "$build/bin/kestro-compare" --folder "$work/compare" --counts all --threads "$threads"; }

compare_options >/dev/null; scans >/dev/null 2>&1  # warm-up
: >"$work/options"; : >"$work/scans.t"; : >"$work/ratios"
for _ in $(seq "$runs"); do
  a=$(seconds compare_options); b=$(seconds scans)
  echo "$a" >>"$work/options"; echo "$b" >>"$work/scans.t"; echo "$b / $a" | bc -l >>"$work/ratios"
done
: >"$work/all"
for _ in $(seq "$runs"); do seconds compare_all >>"$work/all"; done

echo "128 combinations from the cache (kestro-compare): $(median <"$work/options") s"
echo "128 kestro-scan runs from the cache:              $(median <"$work/scans.t") s"
echo "ratio, pair by pair (median):                     $(median <"$work/ratios")"
echo "everything from the library (kestro-compare):     $(median <"$work/all") s"

# The records beside the caches name the same library; their stamps are those of each
# folder's own copy of it.
identity() { grep '^identity ' "$1/DataFiles/KestroLibrary.txt"; }
if [ "$(identity "$work/scans")" != "$(identity "$work/compare")" ]; then
  echo "the records name different libraries: $(identity "$work/scans") / $(identity "$work/compare")"; exit 1
fi
# The lock and the list of tallies with their stamps are each folder's own.
rm -f "$work"/{scans,compare}/DataFiles/{Kestro.bin,KestroLibrary.txt,Kestro.lock,KestroTallies.txt}
if diff -r -q "$work/scans/DataFiles" "$work/compare/DataFiles" >/dev/null; then
  echo "tally files: the 128 of --write-tallies and HCPfreq.dat equal those of the 128 scans"
else
  echo "tally files DIFFER:"; diff -r -q "$work/scans/DataFiles" "$work/compare/DataFiles" || true; exit 1
fi
