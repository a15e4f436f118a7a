#!/usr/bin/env bash
# Makes docs/window.png: the window right after start-up, on a virtual X screen.
#   scripts/screenshot.sh [path/to/velmo]    (default: build/velmo)
# Needs xvfb-run, xdotool and ImageMagick's import.
set -euo pipefail
self="$(realpath "$0")"
cd "$(dirname "$0")/.."
program="$(realpath "${1:-build/velmo}")"
out="$PWD/docs/window.png"
mkdir -p docs

source scripts/screenshot_setup.sh

start_velmo
# Let the first paint reach the screen.
sleep 0.5
import -silent -window "$wid" "$out"
echo "Wrote $out"
