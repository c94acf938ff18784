#!/usr/bin/env bash
# Times the whole kestro-query process over the full-size library (or the sample
# library when ../shared is absent) beside the read-and-decode limit (a process that
# reads the library and decodes every deal's HCP and tricks, nothing else), the two in
# turn, each figure the median of several runs; and its peak memory over the full
# library against a library of 100,000 deals, which should be the same (flat).
#
#   bench/kestro_query_bench.sh [build-dir] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-11}
library=$root/../shared/data/full/Library.bin
[ -f "$library" ] || library=$root/../../shared/data/full/Library.bin
[ -f "$library" ] || library=$root/sample/Library.bin
small=$(dirname "$library")/../real100k/Library.bin
[ -f "$small" ] || small=$library
work=$(mktemp -d "${TMPDIR:-/var/tmp}/kestro-query-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cat > "$work/query.dl" <<'QUERY'
condition hcp(north) + hcp(south) >= 25 && shape(north, any 4333 + any 4432 + any 5332)
action average tricks(north, notrump)
QUERY
echo "library: $library ($(( $(stat -c %s "$library") / 26 )) deals), median of $runs runs"

# Wall seconds of one whole process (the clock in nanoseconds: the runs are short), and
# its peak memory in KB.
seconds() { local start end; start=$(date +%s.%N); "$@" >/dev/null 2>&1; end=$(date +%s.%N); echo "$end - $start" | bc; }
peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
median() { sort -n | awk '{a[NR]=$1} END {printf "%.3f\n", a[int((NR+1)/2)]}'; }

query=() limit=() ratio=()
"$build/bin/kestro-query" "$work/query.dl" --library "$library" >"$work/answer.txt"
for _ in $(seq "$runs"); do
  qw=$(seconds "$build/bin/kestro-query" "$work/query.dl" --library "$library")
  lw=$(seconds "$build/bin/read_decode_limit_bench" "$library")
  query+=("$qw") limit+=("$lw")
  ratio+=("$(echo "$qw / $lw" | bc -l)")
done
echo "kestro-query:       $(printf '%s\n' "${query[@]}" | median) s wall (answer: $(head -1 "$work/answer.txt"))"
echo "read-and-decode:    $(printf '%s\n' "${limit[@]}" | median) s wall"
echo "ratio, run by run:  $(printf '%s\n' "${ratio[@]}" | median) (median; the goal is 3 or less)"
full_peak=$(peak_kb "$build/bin/kestro-query" "$work/query.dl" --library "$library")
small_peak=$(peak_kb "$build/bin/kestro-query" "$work/query.dl" --library "$small")
echo "peak memory: $full_peak KB over $library, $small_peak KB over $small"
