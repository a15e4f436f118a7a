#!/usr/bin/env bash
# Peak memory (maximum resident set, from /usr/bin/time -v) of velmo-cli reading and converting
# many games: the 2024 games of tests/data repeated 205 times (580,765 games) in each format, beside
# the program's own baseline, `check` of a one-game file. Prints each peak and the part above the
# baseline; it judges nothing, so no test depends on the machine.
#   scripts/measure_memory.sh [path/to/velmo-cli] [core]    (default: build/velmo-cli, core 0)
# Needs /usr/bin/time, zip and gzip.
set -euo pipefail
cd "$(dirname "$(realpath "$0")")/.."
cli="$(realpath "${1:-build/velmo-cli}")"
core="${2:-0}"
repeats=205

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The solver's cache stays out of the user's own.
export XDG_CACHE_HOME="$work/cache"

games=tests/data/tournament-games-2024.tsv
head -n 2 "$games" >"$work/one.tsv"
{
    head -n 1 "$games"
    for ((k = 0; k < repeats; ++k)); do tail -n +2 "$games"; done
} >"$work/big.tsv"
"$cli" convert --to pgn -o "$work/big.pgn" "$work/big.tsv"
"$cli" convert --to ggf -o "$work/big.ggf" "$work/big.tsv"
awk -F'\t' 'NR == 1 { print "moves,result,event,black,white"; next }
            { printf "%s,%s,\"%s\",\"%s\",\"%s\"\n", $1, $2, $3, $4, $5 }' \
    "$work/big.tsv" >"$work/big.csv"
mkdir "$work/db"
"$cli" convert --to wthor --no-solve -o "$work/db/BIG.wtb" "$work/big.tsv" 2>/dev/null
gzip -k -c "$work/big.tsv" >"$work/big.tsv.gz"
(cd "$work" && zip -q big.zip big.pgn big.csv)

# The peak in KB of one run, pinned to one core; its messages and output go nowhere.
peak() {
    /usr/bin/time -v -o "$work/time" taskset -c "$core" "$cli" "$@" >/dev/null 2>&1 || true
    awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time"
}

base="$(peak check "$work/one.tsv")"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg); games: $(($(wc -l <"$games") - 1)) x $repeats"
printf '%-44s %10s %14s\n' "run" "peak KB" "above base KB"
report() {
    local name="$1"
    shift
    local kb
    kb="$(peak "$@")"
    printf '%-44s %10s %14s\n' "$name" "$kb" "$((kb - base))"
}
printf '%-44s %10s %14s\n' "check, one game (the baseline)" "$base" 0
report "check, 2833 games (move list)" check "$games"
report "check, 580765 games, move list" check "$work/big.tsv"
report "check, 580765 games, PGN" check "$work/big.pgn"
report "check, 580765 games, CSV" check "$work/big.csv"
report "check, 580765 games, GGF" check "$work/big.ggf"
report "check, 580765 games, WTHOR" check "$work/db/BIG.wtb"
report "check, 580765 games, move list .gz" check "$work/big.tsv.gz"
report "check, 1161530 games, zip of PGN and CSV" check "$work/big.zip"
mkdir "$work/out" "$work/out2"
report "convert --to wthor --no-solve, move list" \
    convert --to wthor --no-solve -o "$work/out/BIG.wtb" "$work/big.tsv"
report "convert --to wthor, WTHOR (its own scores)" \
    convert --to wthor -o "$work/out2/BIG.wtb" "$work/db/BIG.wtb"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
