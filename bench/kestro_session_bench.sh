#!/usr/bin/env bash
# kestro-session's speed on made-up sessions (make_session, on the sample library's deals):
#   - a session of 30 boards at 7 tables with double-dummy tags: the whole process writing
#     the terminal's table, the HTML report, the CSV and the JSON, without a library and
#     with the sample library's advice, beside kestro-convert reading the same PBN file
#     into a library (a process of the same kind that reads the file and no more); the
#     report must take under 1 s;
#   - a session of BOARDS boards without the tags, solved on every core, beside DDS's own
#     CalcAllTables of the same deals called directly (dds_batch_bench tables): boards
#     solved a second by each.
# The two in each pair run in turn, each figure the median of RUNS runs.
#
#   bench/kestro_session_bench.sh [build-dir] [boards] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
boards=${2:-256}
runs=${3:-5}
session=$build/bin/kestro-session
maker=$build/bin/make_session
convert=$build/bin/kestro-convert
yardstick=$build/bin/dds_batch_bench
library=$root/sample/Library.bin
work=$(mktemp -d "${TMPDIR:-/var/tmp}/kestro-session-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
[ -x "$yardstick" ] || { echo "$yardstick was not built (it needs DDS)"; exit 77; }

"$maker" "$library" 30 7 1 > "$work/thirty.pbn"
"$maker" "$library" "$boards" 7 2 --no-tricks 1000 > "$work/bare.pbn"

seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" > "$work/last.out" 2> "$work/last.err"
  end=$(date +%s.%N)
  printf '%.3f\n' "$(echo "$end - $start" | bc)"
}
median() { sort -n | awk '{a[NR]=$1} END {printf "%.3f\n", a[int((NR+1)/2)]}'; }
cores=$(nproc)
echo "kestro-session, $cores cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

report=() advised=() read=()
for _ in $(seq "$runs"); do
  report+=("$(seconds "$session" "$work/thirty.pbn" --pair 1 --html "$work/r.html" --csv "$work/r.csv" \
    --json "$work/r.json" --folder "$work")")
  advised+=("$(seconds "$session" "$work/thirty.pbn" --pair 1 --html "$work/r.html" --csv "$work/r.csv" \
    --json "$work/r.json" --library "$library")")
  rm -f "$work/read.bin"
  read+=("$(seconds "$convert" "$work/thirty.pbn" "$work/read.bin")")
done
report_median=$(printf '%s\n' "${report[@]}" | median)
advised_median=$(printf '%s\n' "${advised[@]}" | median)
echo "30 boards with tags, report (terminal, HTML, CSV, JSON): $report_median s; with the sample library's advice: $advised_median s"
echo "  kestro-convert reading the same file: $(printf '%s\n' "${read[@]}" | median) s"
awk -v t="$advised_median" 'BEGIN {exit !(t < 1.0)}' || { echo "FAIL: the report took 1 s or more"; exit 1; }

ours=() theirs=()
for _ in $(seq "$runs"); do
  ours+=("$(seconds "$session" "$work/bare.pbn" --folder "$work")")
  grep -q "^Board 1:" "$work/last.out" || { echo "FAIL: kestro-session did not report"; cat "$work/last.err"; exit 1; }
  theirs+=("$(seconds "$yardstick" "$work/bare.pbn" tables)")
done
a=$(printf '%s\n' "${ours[@]}" | median)
b=$(printf '%s\n' "${theirs[@]}" | median)
printf '%s boards without tags, solved: kestro-session %s s (%.1f boards/s), DDS CalcAllTables %s s (%.1f boards/s), ratio %.2f\n' \
  "$boards" "$a" "$(echo "$boards / $a" | bc -l)" "$b" "$(echo "$boards / $b" | bc -l)" "$(echo "$a / $b" | bc -l)"
