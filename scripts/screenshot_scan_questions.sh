#!/usr/bin/env bash
# Makes docs/scan-questions.png: the window after reading a committed synthetic photo through
# Tools → Read sheet from picture… (Ctrl+I), the cells it is unsure of framed in amber and the
# first question beside it, on a virtual X screen.
#   [VELMO_SCREENSHOT_PHOTO=photo] scripts/screenshot_scan_questions.sh [path/to/velmo]
#       (defaults: docs/scan-questions-photo.jpg, a tuning photo of two numbers exchanged where
#       both orders are legal, and build/velmo)
# Needs xvfb-run, xdotool and ImageMagick's import.
set -euo pipefail
self="$(realpath "$0")"
cd "$(dirname "$0")/.."
program="$(realpath "${1:-build/velmo}")"
photo="$(realpath "${VELMO_SCREENSHOT_PHOTO:-docs/scan-questions-photo.jpg}")"
out="$PWD/docs/scan-questions.png"
mkdir -p docs

source scripts/screenshot_setup.sh

start_velmo
sleep 0.3
xdotool windowfocus --sync "$wid"
xdotool key ctrl+i
dialog="$(wait_window '^Read sheet from picture$')"
sleep 0.3
xdotool windowfocus --sync "$dialog"
xdotool key ctrl+a
xdotool type --delay 5 -- "$photo"
xdotool key Return
# The network and the decoder, then the last paint.
sleep 2.5
import -silent -window root -crop 1024x700+0+0 +repage "$out"
echo "Wrote $out"
