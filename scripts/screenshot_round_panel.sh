#!/usr/bin/env bash
# Makes docs/round-panel.png: the round panel beside the window, on a virtual X screen, for a
# workbook of one round of four tables: two games stored (one sound, one with a gap), the third
# in hand, the fourth not typed.
#   scripts/screenshot_round_panel.sh [path/to/velmo]    (default: build/velmo)
# Needs xvfb-run, xdotool, python3 and ImageMagick's import; velmo-cli beside velmo.
set -euo pipefail
self="$(realpath "$0")"
cd "$(dirname "$0")/.."
program="$(realpath "${1:-build/velmo}")"
cli="$(dirname "$program")/velmo-cli"
out="$PWD/docs/round-panel.png"
mkdir -p docs

source scripts/screenshot_setup.sh

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PY'
import csv, sys
work = sys.argv[1]
with open("tests/data/tournament-games-2024.tsv", encoding="utf-8", newline="") as f:
    games = list(csv.DictReader(f, delimiter="\t"))[:3]
with open(f"{work}/round1.csv", "w", encoding="utf-8") as f:
    f.write("round,table,black,white,result\n")
    for table, game in enumerate(games, 1):
        f.write(f"1,{table},{game['black']},{game['white']},{game['result']}\n")
    f.write("1,4,Ann Lee,Bo Chen\n")
with open(f"{work}/typed.tsv", "w", encoding="utf-8") as f:
    f.write("moves\tresult\tevent\tblack\twhite\n")
    first, second = games[0], games[1]
    f.write(f"{first['moves']}\t\t\t{first['black']}\t{first['white']}\n")
    # The second sheet typed with move 38 left out.
    moves = second["moves"]
    f.write(f"{moves[:74]}\t\t\t{second['black']}\t{second['white']}\n")
PY
"$cli" tournament new "$work/autumn.velmo" --name "Autumn Open" --date 2026-10-03 \
    --pairings "$work/round1.csv" >/dev/null
"$cli" tournament import "$work/autumn.velmo" "$work/typed.tsv" >/dev/null

"$program" "$work/autumn.velmo" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
wid="$(wait_window '^Velmo$')"
panel="$(wait_window '^Round$')"
# No window manager places them: the window to the right, the panel on its left.
xdotool windowmove "$wid" 460 0
xdotool windowmove "$panel" 0 0
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$wid")"
import -silent -window root -crop "$(( X + WIDTH ))x$(( Y + HEIGHT > 430 ? Y + HEIGHT : 430 ))+0+0" \
    +repage "$out"
echo "Wrote $out"
