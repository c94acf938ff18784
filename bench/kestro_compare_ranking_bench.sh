#!/usr/bin/env bash
# The plain pass of kestro-compare over the full library (every count, --no-cache), side by
# side with a yardstick build (an earlier kestro-compare) in the same rounds: for each, the
# median of the pass time it prints, of the whole process's wall time (the pass, the
# rankings on the same hands and the printing) and the peak memory.
#
#   bench/kestro_compare_ranking_bench.sh [build-dir] [yardstick-build-dir] [runs] [threads] [library]
#
# threads: a number, or "default" for the program's own choice (the machine's, at most 16).
# library: full (default: the full test library, 100,000 deals and seven turned or renamed
# copies of each), distinct (the same made copy-free by bench/distinct_library.py, as a
# library of real deals of that size would be; for timing only), or a path to a .bin.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
yardstick=${2:-}
runs=${3:-5}
threads=${4:-4}
which=${5:-full}
full=$root/../shared/data/full/Library.bin
[ -f "$full" ] || full=$root/../../shared/data/full/Library.bin
[ -f "$full" ] || full=$root/sample/Library.bin
work=$(mktemp -d "${TMPDIR:-/var/tmp}/kestro-compare-ranking-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
case "$which" in
  full) cp "$full" "$work/Library.bin" ;;
  distinct) python3 "$root/bench/distinct_library.py" "$full" "$work/Library.bin" ;;
  *) cp "$which" "$work/Library.bin" ;;
esac
threadArgs=()
[ "$threads" = default ] || threadArgs=(--threads "$threads")
echo "library: $which ($(($(stat -c %s "$work/Library.bin") / 26)) deals), median of $runs runs, threads: $threads"

median() { sort -n | awk '{a[NR]=$1} END {printf "%.3f", a[int((NR+1)/2)]}'; }
one() {  # build -> "pass wall peak-KB"
  local out
  out=$( { /usr/bin/time -f "TIME %e %M" "$1/bin/kestro-compare" --folder "$work" --no-cache \
             "${threadArgs[@]}" >"$work/out.txt"; } 2>&1 | grep '^TIME')
  local pass
  pass=$(sed -n '1s/.* in \([0-9.]*\) s .*/\1/p' "$work/out.txt")
  echo "$pass ${out#TIME }"
}
declare -a builds=("$build")
[ -n "$yardstick" ] && builds+=("$yardstick")
for b in "${builds[@]}"; do : >"$work/$(echo "$b" | md5sum | cut -c1-8)"; done
for ((r = 0; r < runs; r++)); do
  for b in "${builds[@]}"; do one "$b" >>"$work/$(echo "$b" | md5sum | cut -c1-8)"; done
done
for b in "${builds[@]}"; do
  f="$work/$(echo "$b" | md5sum | cut -c1-8)"
  printf '%s: pass %s s, whole process %s s, peak %s MB\n' "$b" "$(cut -d' ' -f1 "$f" | median)" \
    "$(cut -d' ' -f2 "$f" | median)" "$(cut -d' ' -f3 "$f" | awk '{print $1 / 1024}' | median)"
done
