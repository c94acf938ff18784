#!/usr/bin/env bash
# kestro-simulate's speed on dealer's Descr.you_hold (South's hand predealt, West opens
# 1C and North overcalls 2D), asking average tricks(south, spades) and
# tricks(south, notrump) for DEALS produced deals, side by side in one run with:
#   - DDS's own batch solving of the same deals, South in spades and in notrump, called
#     directly (dds_batch_bench, SolveAllChunksBin): the limit is 1.2 times its time;
#   - the same simulation solving every count (--all-tricks), and DDS's CalcAllTables of
#     the same deals: what asking only the strains needed saves;
#   - Debian's deal with its own solver doing the same simulation, for scale (skipped
#     when deal is missing, or with DEAL_DEALS=0; DEAL_DEALS=N times N deals of it);
#   - the peak memory of judging alone for 5 and 50 times DEALS (it should not grow), and
#     of solving DEALS/4 and DEALS deals.
# The two in each pair run in turn, each figure the median of RUNS runs; the averages
# of each pair must be equal. The share of the cores kestro-simulate keeps busy is its
# own summary's (DDS threads' time inside DDS over threads x wall time) and the
# processor time over cores x wall time. Run it on a quiet machine.
#
#   bench/kestro_simulate_bench.sh [build-dir] [deals] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
deals=${2:-2000}
runs=${3:-5}
simulate=$build/bin/kestro-simulate
yardstick=$build/bin/dds_batch_bench
examples=/usr/share/doc/dealer/examples
work=$(mktemp -d "${TMPDIR:-/var/tmp}/kestro-simulate-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
[ -f "$examples/Descr.you_hold" ] || { echo "dealer's examples are not installed (Debian package dealer)"; exit 77; }
[ -x "$yardstick" ] || { echo "$yardstick was not built (it needs DDS)"; exit 77; }

# The example's predeal and condition, with the tricks asked and no limit but DEALS.
sed -e 's/^action.*/action average "S spades" tricks(south, spades), average "S notrump" tricks(south, notrump)/' \
    -e "s/^produce.*/produce $deals/" -e 's/^generate.*/generate 1000000000/' \
    "$examples/Descr.you_hold" > "$work/hold.dl"
# The same deals as PBN, for the yardstick: the actions do not change which deals are produced.
sed -e 's/^action.*/action printpbn/' "$work/hold.dl" > "$work/deals.dl"
"$simulate" "$work/deals.dl" --seed 1 > "$work/deals.pbn"

seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" > "$work/last.out" 2> "$work/last.err"
  end=$(date +%s.%N)
  printf '%.3f\n' "$(echo "$end - $start" | bc)"
}
median() { sort -n | awk '{a[NR]=$1} END {printf "%.3f\n", a[int((NR+1)/2)]}'; }
peak_kb() { /usr/bin/time -f %M "$@" 2>&1 > /dev/null | tail -1; }
cores=$(nproc)
ticks() { awk '{print $14 + $15 + $16 + $17}' /proc/$$/stat; }

echo "kestro-simulate of Descr.you_hold, $deals deals produced, $cores cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
ours=() theirs=() ratio=() busy=() processor=()
for _ in $(seq "$runs"); do
  before=$(ticks)
  a=$(seconds "$simulate" "$work/hold.dl" --seed 1)
  after=$(ticks)
  grep -v 'Time needed' "$work/last.out" | head -2 > "$work/ours.txt"
  busy+=("$(sed -n 's/.*cores busy \([0-9.]*\)%.*/\1/p' "$work/last.err")")
  processor+=("$(echo "100 * ($after - $before) / $(getconf CLK_TCK) / ($cores * $a)" | bc -l)")
  b=$(seconds "$yardstick" "$work/deals.pbn" declarers S:S,S:NT)
  sed -n 's/^S in \(spades\|notrump\): /\1 /p' "$work/last.out" > "$work/theirs.txt"
  ours+=("$a") theirs+=("$b") ratio+=("$(echo "$a / $b" | bc -l)")
done
echo "kestro-simulate (two counts):       $(printf '%s\n' "${ours[@]}" | median) s wall; $(tr '\n' ' ' < "$work/ours.txt")"
echo "DDS's batch, the same two counts:   $(printf '%s\n' "${theirs[@]}" | median) s wall; $(tr '\n' ' ' < "$work/theirs.txt")"
printf 'ratio, run by run:                  %.3f (median; the limit is 1.2)\n' "$(printf '%s\n' "${ratio[@]}" | median)"
printf "cores busy: %.1f%% of the DDS threads' time inside DDS; processor time over cores x wall %.1f%%\n" \
  "$(printf '%s\n' "${busy[@]}" | median)" "$(printf '%s\n' "${processor[@]}" | median)"
paste -d' ' <(awk '{print $NF}' "$work/ours.txt") <(awk '{print $NF}' "$work/theirs.txt") | awk '$1 != $2 { bad = 1 } END { exit bad }' \
  && echo "the averages of the two are equal" || echo "THE AVERAGES DIFFER"

all=() tables=()
for _ in $(seq "$(( (runs + 1) / 2 ))"); do
  all+=("$(seconds "$simulate" "$work/hold.dl" --seed 1 --all-tricks)")
  tables+=("$(seconds "$yardstick" "$work/deals.pbn" tables)")
done
echo "kestro-simulate, every count:       $(printf '%s\n' "${all[@]}" | median) s wall"
echo "DDS's CalcAllTables, every count:   $(printf '%s\n' "${tables[@]}" | median) s wall"
printf 'two counts against every count:     %.2f of the time\n' \
  "$(echo "$(printf '%s\n' "${ours[@]}" | median) / $(printf '%s\n' "${all[@]}" | median)" | bc -l)"

dealDeals=${DEAL_DEALS:-$deals}
if command -v /usr/games/deal > /dev/null && [ "$dealDeals" -gt 0 ]; then
  cat > "$work/hold.tcl" <<'TCL'
# Descr.you_hold in deal's language: South's tricks in spades and notrump.
south is AQ542 KJ87 32 AK
set produced 0
set spadeTricks 0
set notrumpTricks 0
proc write_deal {} {}
proc balancedNoMajorFive {s h d c} {
  set sorted [lsort -integer -decreasing [list $s $h $d $c]]
  return [expr {($sorted eq "4 3 3 3" || $sorted eq "4 4 3 2" || $sorted eq "5 3 3 2") && $s != 5 && $h != 5}]
}
main {
  set w [hcp west]
  set ws [spades west]; set wh [hearts west]; set wd [diamonds west]; set wc [clubs west]
  set west1n [expr {[balancedNoMajorFive $ws $wh $wd $wc] && $w > 14 && $w < 18}]
  set west1d [expr {$wd > $wc || (($wd == $wc) == 4)}]
  reject unless {$w > 10 && $wc >= 3 && !$west1n && $wh < 5 && $ws < 5 && !$west1d}
  set n [hcp north]
  reject unless {$n > 5 && $n < 12 && ([diamonds north] == 6 || [diamonds north] == 7)}
  foreach length [list [spades north] [hearts north] [diamonds north] [clubs north]] {
    reject if {$length == 4 || $length == 5}
  }
  incr produced
  incr spadeTricks [deal::tricks south spades]
  incr notrumpTricks [deal::tricks south notrump]
  accept
}
deal_finished {
  puts "S spades: [expr {double($spadeTricks) / $produced}] S notrump: [expr {double($notrumpTricks) / $produced}]"
}
TCL
  d=$(seconds /usr/games/deal -s 1 -i "$work/hold.tcl" "$dealDeals")
  echo "Debian's deal, $dealDeals deals:          $d s wall (one thread, its own DDS); $(cat "$work/last.out")"
  sed -i "s/^produce.*/produce $dealDeals/" "$work/hold.dl"
  echo "kestro-simulate, the same $dealDeals deals: $(seconds "$simulate" "$work/hold.dl" --seed 1) s wall"
  sed -i "s/^produce.*/produce $deals/" "$work/hold.dl"
fi

# Memory: the program's own, judging alone (no tricks asked), for 5 and 50 times DEALS;
# with solving, DDS's transposition tables grow toward DDS's own cap per thread.
sed -e 's/^action.*/action average "N points" hcp(north)/' -e "s/^produce.*/produce $(( deals * 5 ))/" \
    "$work/hold.dl" > "$work/judged.dl"
sed -e "s/^produce.*/produce $(( deals * 50 ))/" "$work/judged.dl" > "$work/judged50.dl"
echo "peak memory, judging alone: $(peak_kb "$simulate" "$work/judged.dl" --seed 1) KB for $(( deals * 5 )) deals," \
     "$(peak_kb "$simulate" "$work/judged50.dl" --seed 1) KB for $(( deals * 50 ))"
quarter=$(( deals / 4 ))
sed -e "s/^produce.*/produce $quarter/" "$work/hold.dl" > "$work/quarter.dl"
echo "peak memory, solving: $(peak_kb "$simulate" "$work/quarter.dl" --seed 1) KB for $quarter deals," \
     "$(peak_kb "$simulate" "$work/hold.dl" --seed 1) KB for $deals (DDS's tables, up to its cap per thread)"
