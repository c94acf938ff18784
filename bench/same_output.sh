#!/usr/bin/env bash
# Shows that two builds give the same output: runs every command-line program of OLD_BIN
# and of NEW_BIN over the sample library and small fixtures, case by case in a fresh
# program folder, and compares the standard output, the standard error, the exit status
# and every file the programs leave in the folder, byte for byte.
#
#   bench/same_output.sh OLD_BIN_DIR NEW_BIN_DIR [--keep DIR] [--only REGEX]
#
# Each case runs in the same place for both builds (WORK/run, moved aside afterwards),
# so the paths that the messages name are the same. What is known to vary between two
# runs of one build is masked before the comparison, and only that:
#   - the time a run took: "in 0.016 s", "Time needed    0.007 sec", "12.64 deals/s",
#     "cores busy 74.3% (99.7% ...)", and kestro-makelib's durations;
#   - the stamps of files: the modification and change times (ns) and the inode in
#     DataFiles/KestroLibrary.txt and DataFiles/KestroTallies.txt;
#   - the date of printpbn's [Date "..."] tag;
#   - DataFiles/Kestro.lock, which holds the process number of the last holder.
# Prints one line per case and, for a case that differs, the differences; exits 0 when
# every case is the same, 1 otherwise. --keep DIR keeps both sides' folders in DIR.
set -uo pipefail

usage() { echo "usage: $0 OLD_BIN_DIR NEW_BIN_DIR [--keep DIR] [--only REGEX]" >&2; exit 2; }
[ $# -ge 2 ] || usage
old_bin=$(cd "$1" && pwd) || usage
new_bin=$(cd "$2" && pwd) || usage
shift 2
keep="" only=""
while [ $# -gt 0 ]; do
  case $1 in
    --keep) keep=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    *) usage ;;
  esac
done

root=$(cd "$(dirname "$0")/.." && pwd)
data=$root/tests/data
work=$(mktemp -d "${TMPDIR:-/var/tmp}/kestro-same-output.XXXXXX")
if [ -n "$keep" ]; then
  mkdir -p "$keep"
  trap 'rm -rf "$keep/old" "$keep/new"; mv "$work/old" "$work/new" "$keep/" 2>/dev/null; rm -rf "$work"' EXIT
else
  trap 'rm -rf "$work"' EXIT
fi
fixtures=$work/fixtures
mkdir -p "$fixtures" "$work/old" "$work/new"

# Fixtures shared by both sides, made once with the old build's converter: the sample
# library in the other forms, a library of two copies of it (its cache is long enough
# for cache mode), and dealer input files.
cp "$root/sample/Library.bin" "$fixtures/Library.bin"
cat "$fixtures/Library.bin" "$fixtures/Library.bin" > "$fixtures/Double.bin"
head -c $((26 * 3000)) "$fixtures/Library.bin" > "$fixtures/Small.bin"
for form in asc zrd pbn; do
  "$old_bin/kestro-convert" "$fixtures/Small.bin" "$fixtures/Small.$form" >/dev/null 2>&1 ||
    { echo "cannot make the fixture Small.$form with $old_bin/kestro-convert" >&2; exit 2; }
done
"$old_bin/kestro-convert" "$fixtures/Library.bin" "$fixtures/Library.asc" >/dev/null 2>&1
cat > "$fixtures/where.txt" <<'EOF'
# the pair holds a fit of eight or more in a major
fit = hearts(north) + hearts(south) >= 8 || spades(north) + spades(south) >= 8
fit && hcp(north) + hcp(south) >= 20
EOF
cat > "$fixtures/print.dl" <<'EOF'
condition hcp(north) >= 15 && shape(north, any 4333 + any 4432)
produce 4
action printall, average hcp(south), frequency (tricks(south, notrumps), 0, 13)
EOF
cat > "$fixtures/printpbn.dl" <<'EOF'
produce 3
dealer west
vulnerable EW
action printpbn
EOF
cat > "$fixtures/lines.dl" <<'EOF'
a = hcp(north) + hcp(south)
condition a >= 24 && hearts(north) >= 4
produce 6
action printoneline, printes (a, " ", shape(north, any 4333 + 5xxx), " ", tricks(south, hearts), " ", score(vul, 4 * hearts, tricks(south, hearts)), \n)
EOF
cat > "$fixtures/compact.dl" <<'EOF'
generate 400
condition losers(north) <= 6
action printcompact, printew, frequency "controls" (control(north), 0, 12), average "tricks" tricks(north, spades)
EOF
cat > "$fixtures/sums.dl" <<'EOF'
condition hcp(east) + hcp(west) >= 26
action average "3NT makes" tricks(west, notrumps) >= 9, frequency "hcp" (hcp(west) + hcp(east), 20, 40), frequency (hcp(west), 10, 20, hcp(east), 10, 20)
EOF
printf 'action printes (hcp(north) / hcp(south), \\n)\n' > "$fixtures/fault.dl"
printf 'condition hcp(north) >= \n' > "$fixtures/bad.dl"

# The cases: each is run with T set to one build's folder of programs, in a fresh,
# empty program folder that is the current directory.
# library [FIXTURE]: puts the fixture (default Library.bin) in as the folder's library,
# Library.bin or Library.asc after its form.
library() {
  local fixture=${1:-Library.bin}
  cp "$fixtures/$fixture" "./Library.${fixture##*.}"
}
# run PROGRAM ARGS...: appends the command, its output and its exit status to the
# case's transcript.
run() {
  local program=$1; shift
  {
    echo "\$ $program $*"
    "$T/$program" "$@" 2>"$work/stderr"
    echo "[exit $?]"
    echo "[stderr]"
    cat "$work/stderr"
  } >> "$transcript"
}

case_scan_options() {
  library
  run kestro-scan --folder .
  run kestro-scan --folder . --options DL
  run kestro-scan --folder . --options DLSBACU --threads 1
  run kestro-scan --folder . --options U --deals 5000 --language ja
  run kestro-scan --folder . --options SB --no-cache --threads 3
}
case_scan_text_form() {
  library Library.asc
  run kestro-scan --folder . --options LA --language ja
  run kestro-scan --folder . --options C
}
case_scan_both_forms() {
  library; library Library.asc
  run kestro-scan --folder . --form asc --options D
  run kestro-scan --folder . --form bin --options D
}
case_scan_cache_mode() {
  library Double.bin
  run kestro-scan --folder . --options DL
  run kestro-scan --folder . --options DLU
  run kestro-scan --folder . --options DLSBACU
  run kestro-compare --folder . --counts options --csv c.csv --measures m.csv --json c.json --write-tallies
  run kestro-scan --folder . --no-cache --options A
}
case_scan_population() {
  library
  run kestro-scan --folder . --where 'hcp(north) + hcp(south) >= 22' --options DL
  run kestro-scan --folder . --where-file "$fixtures/where.txt" --contract fit
  run kestro-scan --folder . --contract notrump --count 'Q=hcp(north)+hcp(south)+shape(north, any 5332)' --options U
  run kestro-scan --folder . --contract spades --deals 7000
}
case_scan_library_files() {
  run kestro-scan --folder . --library "$fixtures/Small.pbn" --options L
  run kestro-scan --folder . --library "$fixtures/Small.zrd" --library "$fixtures/Small.asc" --distinct --options D
  run kestro-scan --folder . --library "$fixtures/Small.bin" --library "$fixtures/Small.bin" --options B
  run kestro-scan --folder . --library "$data/reading/torn.bin" --strict
  run kestro-scan --folder . --library "$data/reading/torn.bin"
  run kestro-scan --folder . --library "$data/boards.pbn" --distinct
}
case_compare_all() {
  library
  run kestro-compare --folder . --csv all.csv --json all.json --measures all-measures.csv
}
case_compare_named() {
  library
  run kestro-compare --folder . --counts named --against Zar --csv n.csv --measures n-m.csv --threads 3
  run kestro-compare --folder . --counts 'HCP,(DL),DLU,none,LTC' --deals 20000 --json n.json --write-tallies
}
case_compare_population() {
  library
  run kestro-compare --folder . --counts 'HCP,Zar,(DL)' --where 'hcp(north) + hcp(south) >= 20' --write-tallies --csv p.csv --json p.json
  run kestro-compare --folder . --counts named --contract notrump --count 'Q=hcp(north)+hcp(south)+(shape(north, any 4333) ? -1 : 0)' --measures p-m.csv --write-tallies
  run kestro-compare --folder . --counts options --contract fit --where-file "$fixtures/where.txt" --measures f-m.csv
}
case_compare_library_files() {
  run kestro-compare --folder . --library "$fixtures/Double.bin" --distinct --counts 'HCP,Fifths,(U)' --measures d-m.csv --json d.json
  run kestro-compare --folder . --library "$fixtures/Small.pbn" --library "$fixtures/Small.zrd" --counts all --csv s.csv
}
case_decide() {
  library
  run kestro-decide --folder .
  run kestro-decide --folder . --count all --scoring imps --vulnerability vul --csv d.csv --json d.json --replicates 20
  run kestro-decide --folder . --count 'HCP' --count '(DL)' --count 'Q=hcp(north)+hcp(south)+control(north)' --contract fit --where 'hcp(north) >= 10' --seed 5 --csv q.csv --threads 2
  run kestro-decide --folder . --library "$fixtures/Small.pbn" --scoring mp,total --vulnerability none --contract spades --deals 2000 --json s.json
}
case_query() {
  library
  for file in print printpbn lines compact sums fault bad; do
    run kestro-query "$fixtures/$file.dl" --folder .
  done
  run kestro-query "$fixtures/print.dl" --folder . --threads 4 --seed 9
  run kestro-query "$fixtures/printpbn.dl" --library "$fixtures/Small.zrd" --seed 12
  run kestro-query "$fixtures/lines.dl" --library "$data/query4.pbn" --library "$fixtures/Small.asc" --threads 3
}
case_convert() {
  run kestro-convert "$fixtures/Small.bin" out.asc
  run kestro-convert "$fixtures/Small.bin" out.zrd
  run kestro-convert "$fixtures/Small.asc" out.pbn
  run kestro-convert "$fixtures/Small.pbn" "$fixtures/Small.zrd" back.bin --distinct
  run kestro-convert "$fixtures/Small.bin" "$fixtures/Small.bin" twice.bin
  run kestro-convert --checksum out.zrd
  run kestro-convert "$data/reading/torn.asc" torn.bin --strict
  run kestro-convert "$data/reading/games_without_deal.pbn" games.bin
  run kestro-convert "$fixtures/Small.bin" out.asc
}
case_makelib() {
  run kestro-makelib --verify --library "$data/first200.bin" --sample 12 --seed 4 --threads 4
  run kestro-makelib --deals 6 --seed 3 --form both --folder made --threads 4
  run kestro-makelib --verify --folder made --sample all --threads 4
}

# Masks what varies between two runs of one build (see the top of the file).
mask() {
  sed -E \
    -e 's/ in [0-9]+(\.[0-9]+)? s\b/ in <time> s/g' \
    -e 's/Time needed +[0-9.]+ sec/Time needed <time> sec/' \
    -e 's/[0-9]+(\.[0-9]+)? deals\/s/<rate> deals\/s/g' \
    -e 's/cores busy [0-9.]+% \([0-9.]+%/cores busy <share>% (<share>%/' \
    -e 's/\[Date "[0-9.?]+"\]/[Date "<date>"]/' "$@"
}
mask_stamps() {  # KestroLibrary.txt: library SIZE MTIME CTIME INODE NAME; KestroTallies.txt: KEY N N SIZE MTIME INODE
  case $(basename "$1") in
    KestroLibrary.txt) sed -i -E 's/^(library [0-9]+) [0-9]+ [0-9]+ [0-9]+ /\1 <mtime> <ctime> <inode> /' "$1" ;;
    KestroTallies.txt) sed -i -E 's/^(.* [0-9]+ [0-9]+ [0-9]+) [0-9]+ [0-9]+(\r?)$/\1 <mtime> <inode>\2/' "$1" ;;
  esac
}

cases=$(declare -F | awk '{print $3}' | grep '^case_' | sed 's/^case_//')
status=0
for name in $cases; do
  [ -n "$only" ] && ! [[ $name =~ $only ]] && continue
  for side in old new; do
    if [ $side = old ]; then T=$old_bin; else T=$new_bin; fi
    rm -rf "$work/run"
    mkdir "$work/run"
    transcript=$work/$side/$name.transcript
    : > "$transcript"
    (cd "$work/run" && "case_$name")
    rm -f "$work/run/DataFiles/Kestro.lock"
    # The library copies are inputs, not outputs.
    rm -f "$work/run/Library.bin" "$work/run/Library.asc"
    find "$work/run" -type f \( -name KestroLibrary.txt -o -name KestroTallies.txt \) |
      while read -r file; do mask_stamps "$file"; done
    mask -i "$transcript"
    mv "$work/run" "$work/$side/$name"
  done
  # Both must agree: the transcripts (output, messages, exit statuses) and the files.
  if differences=$({ diff "$work/old/$name.transcript" "$work/new/$name.transcript"; transcript=$?
                     diff -r "$work/old/$name" "$work/new/$name"; exit $((transcript || $?)); } 2>&1); then
    files=$(find "$work/new/$name" -type f | wc -l)
    printf 'same       %-24s (%d files, %d commands)\n' "$name" "$files" "$(grep -c '^\$ ' "$work/new/$name.transcript")"
  else
    printf 'DIFFERENT  %s\n' "$name"
    echo "$differences" | head -40 | sed 's/^/    /'
    status=1
  fi
done
exit $status
