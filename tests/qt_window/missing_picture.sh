#!/usr/bin/env bash
# The real program, run from a folder whose bitmaps/ lacks verde.bmp, on the X display this test
# is given (needs xdotool and xprop): a message box comes up, the main window never shows, and
# once the box is closed the program ends with a non-zero status. (The box's text is checked by
# the offscreen tests.)
#   missing_picture.sh path/to/velmo path/to/bitmaps
set -euo pipefail
program="$1"
pictures="$2"

folder="$(mktemp -d)"
pid=""
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
    rm -rf "$folder"
}
trap cleanup EXIT
cp "$program" "$folder/velmo"
mkdir "$folder/bitmaps"
cp "$pictures/nera.bmp" "$pictures/bianca.bmp" "$folder/bitmaps/"

"$folder/velmo" &
pid=$!

# The program's visible windows; a box is transient for its parent, the main window is not.
windows() { xdotool search --onlyvisible --class '^velmo$' 2>/dev/null || true; }
is_box() { xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | grep -q 'window id'; }
main_window_shown() {
    local w
    for w in $(windows); do
        is_box "$w" || return 0
    done
    return 1
}

box=""
for _ in $(seq 600); do
    if main_window_shown; then
        echo "FAIL: the main window was shown" >&2
        exit 1
    fi
    box="$(windows | head -n1)"
    [ -n "$box" ] && break
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "FAIL: the program ended without a message" >&2
        exit 1
    fi
    sleep 0.05
done
if [ -z "$box" ]; then
    echo "FAIL: no message box appeared" >&2
    exit 1
fi

xdotool windowfocus --sync "$box"
xdotool key --clearmodifiers Return

status=0
wait "$pid" || status=$?
pid=""
if main_window_shown; then
    echo "FAIL: the main window was shown" >&2
    exit 1
fi
if [ "$status" -eq 0 ]; then
    echo "FAIL: the program ended with status 0" >&2
    exit 1
fi
echo "ok: reported, no window, status $status"
