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

if [ -z "${VELMO_SCREENSHOT_INNER:-}" ]; then
    runtime="$(mktemp -d)"
    chmod 700 "$runtime"
    trap 'rm -rf "$runtime"' EXIT
    XDG_RUNTIME_DIR="$runtime" VELMO_SCREENSHOT_INNER=1 \
        exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp -noreset" "$self" "$program"
fi

"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
wid=""
for _ in $(seq 200); do
    wid="$(xdotool search --onlyvisible --name '^Velmo$' 2>/dev/null | head -n1 || true)"
    [ -n "$wid" ] && break
    sleep 0.05
done
if [ -z "$wid" ]; then
    echo "screenshot: the window did not appear" >&2
    exit 1
fi
# Let the first paint reach the screen.
sleep 0.5
import -silent -window "$wid" "$out"
echo "Wrote $out"
