#!/usr/bin/env bash
# Times the whole kestro-scan process on the full-size library (or the sample library
# when ../shared is absent): a library scan that writes the cache, then a cache scan,
# each the median of several runs; and the peak memory of each.
#
#   bench/kestro_scan_bench.sh [build-dir] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-7}
library=$root/../shared/data/full/Library.bin
[ -f "$library" ] || library=$root/sample/Library.bin
work=$(mktemp -d "${TMPDIR:-/var/tmp}/kestro-scan-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$library" "$work/Library.bin"
echo "library: $library ($(( $(stat -c %s "$library") / 26 )) deals), median of $runs runs"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

time_runs() {  # mode
  for _ in $(seq "$runs"); do
    if [ "$1" = library ]; then rm -rf "$work/DataFiles"; fi
    start=$(date +%s.%N)
    "$build/bin/kestro-scan" --folder "$work" --options DL 2>/dev/null
    end=$(date +%s.%N)
    echo "$end - $start" | bc
  done | median
}

peak_kb() {
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f %M "$build/bin/kestro-scan" --folder "$work" --options DL 2>&1 >/dev/null | tail -1
  else
    echo "n/a (install the time package)"
  fi
}

echo "library scan (writes the cache): $(time_runs library) s, peak $(rm -rf "$work/DataFiles"; peak_kb) KB"
echo "cache scan:                      $(time_runs cache) s, peak $(peak_kb) KB"
