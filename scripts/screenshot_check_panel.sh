#!/usr/bin/env bash
# Makes docs/check-panel.png: the window and the check panel beside it, on a virtual X screen,
# for a real game whose recorder swapped moves 30 and 31, with the paper's result typed in.
#   scripts/screenshot_check_panel.sh [path/to/velmo]    (default: build/velmo)
# Needs xvfb-run, xdotool, python3 and ImageMagick's import.
set -euo pipefail
self="$(realpath "$0")"
cd "$(dirname "$0")/.."
program="$(realpath "${1:-build/velmo}")"
out="$PWD/docs/check-panel.png"
mkdir -p docs

source scripts/screenshot_setup.sh

# The first game of the test data, moves 30 and 31 swapped, and its result.
read -r moves result < <(python3 - <<'PY'
import csv
with open("tests/data/tournament-games-2024.tsv", encoding="utf-8", newline="") as f:
    game = next(csv.DictReader(f, delimiter="\t"))
m = game["moves"]
pairs = [m[i:i + 2] for i in range(0, len(m), 2)]
pairs[29], pairs[30] = pairs[30], pairs[29]
print("".join(pairs), game["result"])
PY
)

start_velmo
sleep 0.3
xdotool windowfocus --sync "$wid"
# The move string box (120, 5760 twips, below the menu bar), then Ok.
menu=$(( $(xdotool getwindowgeometry --shell "$wid" | sed -n 's/^HEIGHT=//p') - 426 ))
xdotool mousemove --window "$wid" 100 $(( 396 + menu )) click 1
xdotool key ctrl+a
xdotool type --delay 5 -- "$moves"
xdotool mousemove --window "$wid" 396 $(( 396 + menu )) click 1
xdotool key ctrl+k
panel="$(wait_window '^Check sheet$')"
sleep 0.3
xdotool windowfocus --sync "$panel"
# Shift+Tab from the repairs to the result box; Return reads it, Tab goes back to the list.
xdotool key shift+Tab
xdotool type -- "$result"
xdotool key Return Tab
# Let the last paint reach the screen.
sleep 0.7
eval "$(xdotool getwindowgeometry --shell "$panel")"
import -silent -window root -crop "$(( X + WIDTH ))x$(( Y + HEIGHT > 445 ? Y + HEIGHT : 445 ))+0+0" \
    +repage "$out"
echo "Wrote $out"
