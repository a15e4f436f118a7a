#!/usr/bin/env bash
# Makes docs/round-panel.png: the round panel beside the window, on a virtual X screen, with the
# Tournament menu open, for a workbook of one round of four tables: the first stored sound, the
# second typed with moves 30 and 31 swapped and stored after its best repair, the third in hand,
# the fourth not typed.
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
# The first game of the data at table 2: its swap is one the repair search puts first.
tables = [games[1], games[0], games[2]]
with open(f"{work}/round1.csv", "w", encoding="utf-8") as f:
    f.write("round,table,black,white,result\n")
    for table, game in enumerate(tables, 1):
        f.write(f"1,{table},{game['black']},{game['white']},{game['result']}\n")
    f.write("1,4,Ann Lee,Bo Chen\n")
with open(f"{work}/typed.tsv", "w", encoding="utf-8") as f:
    f.write("moves\tresult\tevent\tblack\twhite\n")
    sound, slipped = tables[0], tables[1]
    f.write(f"{sound['moves']}\t\t\t{sound['black']}\t{sound['white']}\n")
    m = slipped["moves"]
    pairs = [m[i:i + 2] for i in range(0, len(m), 2)]
    pairs[29], pairs[30] = pairs[30], pairs[29]
    f.write(f"{''.join(pairs)}\t\t\t{slipped['black']}\t{slipped['white']}\n")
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
sleep 0.3
# Table 3 is in hand; back to table 2, check it, apply the best repair, store it and go on.
xdotool windowfocus --sync "$wid"
xdotool key ctrl+Prior ctrl+k
check="$(wait_window '^Check sheet$')"
# The search stops within a second.
sleep 1.5
xdotool windowfocus --sync "$check"
xdotool key Return
sleep 0.3
xdotool windowfocus --sync "$wid"
xdotool key ctrl+Return
sleep 0.3
xdotool windowfocus --sync "$check"
xdotool key Escape
# Open the Tournament menu: the fourth title of the menu bar.
xdotool windowfocus --sync "$wid"
xdotool mousemove --window "$wid" 160 8 click 1
sleep 0.7
eval "$(xdotool getwindowgeometry --shell "$wid")"
import -silent -window root -crop "$(( X + WIDTH ))x$(( Y + HEIGHT > 430 ? Y + HEIGHT : 430 ))+0+0" \
    +repage "$out"
echo "Wrote $out"
