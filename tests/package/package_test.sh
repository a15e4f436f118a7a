#!/usr/bin/env bash
# Builds the Debian package from the build folder, unpacks it with dpkg-deb -x into a temporary
# folder and runs it from there: the layout (links on the PATH, the programs and pictures in
# lib/velmo, the desktop entry passing %f, the icons), velmo-cli check on a real file, and the
# window started through its link with that file on a virtual X display, up without a message.
#   package_test.sh CPACK BUILD_DIR GAMES_FILE XVFB_RUN
set -euo pipefail

if [ "${1:-}" = "--window" ]; then
    # Inside xvfb-run: the window opens the file and shows itself, and no message box comes up.
    root="$2"
    games="$3"
    "$root/usr/bin/velmo" "$games" &
    pid=$!
    trap 'kill "$pid" 2>/dev/null || true' EXIT
    windows() { xdotool search --onlyvisible --class '^velmo$' 2>/dev/null || true; }
    # A message box is transient and carries the program's title; the round panel that a file
    # of many games opens beside the window is transient too, under a title of its own.
    is_box() {
        xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | grep -q 'window id' &&
            [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "Velmo" ]
    }
    shown=""
    for _ in $(seq 600); do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "FAIL: the window ended at start" >&2
            exit 1
        fi
        for w in $(windows); do
            if is_box "$w"; then
                echo "FAIL: a message box came up at start" >&2
                exit 1
            fi
            shown="$w"
        done
        [ -n "$shown" ] && break
        sleep 0.05
    done
    if [ -z "$shown" ]; then
        echo "FAIL: the main window never showed" >&2
        exit 1
    fi
    # A message about the file would come up just after the window shows.
    sleep 1
    for w in $(windows); do
        if is_box "$w"; then
            echo "FAIL: a message box came up after start" >&2
            exit 1
        fi
    done
    kill -0 "$pid" || { echo "FAIL: the window ended" >&2; exit 1; }
    echo "ok: the window started from the package and opened the file"
    exit 0
fi

cpack="$1"
build="$2"
games="$3"
xvfb_run="$4"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
package="$(ls "$work"/out/velmo_*.deb)"
dpkg-deb -x "$package" "$work/root"
root="$work/root"

[ "$(readlink "$root/usr/bin/velmo")" = "../lib/velmo/velmo" ] || fail "usr/bin/velmo is no link to ../lib/velmo/velmo"
[ "$(readlink "$root/usr/bin/velmo-cli")" = "../lib/velmo/velmo-cli" ] || fail "usr/bin/velmo-cli is no link to ../lib/velmo/velmo-cli"
for f in usr/lib/velmo/velmo usr/lib/velmo/velmo-cli; do
    [ -x "$root/$f" ] && [ ! -L "$root/$f" ] || fail "$f is not the program itself"
done
for f in usr/lib/velmo/bitmaps/verde.bmp usr/lib/velmo/bitmaps/nera.bmp \
    usr/lib/velmo/bitmaps/bianca.bmp usr/share/icons/hicolor/16x16/apps/velmo.png \
    usr/share/icons/hicolor/32x32/apps/velmo.png; do
    [ -s "$root/$f" ] || fail "$f is missing"
done
grep -qx 'Exec=velmo %f' "$root/usr/share/applications/velmo.desktop" || fail "the desktop entry does not pass %f"
dpkg-deb -f "$package" Depends | grep -q libqt6widgets6 || fail "the package does not depend on Qt Widgets"

# The checker through its link, its standard error not a terminal: the summary and nothing else.
status=0
"$root/usr/bin/velmo-cli" check "$games" >"$work/out.txt" 2>"$work/err.txt" || status=$?
[ "$status" -eq 0 ] || fail "velmo-cli check ended with status $status: $(cat "$work/out.txt" "$work/err.txt")"
[ "$(cat "$work/out.txt")" = "2833 games in 1 file: 2833 sound, 0 not sound" ] ||
    fail "velmo-cli check printed: $(cat "$work/out.txt")"
[ ! -s "$work/err.txt" ] || fail "velmo-cli check wrote on standard error: $(cat "$work/err.txt")"

"$xvfb_run" -a -s "-screen 0 1024x768x24 -nolisten tcp -noreset" "$0" --window "$root" "$games"
echo "ok: package $(basename "$package")"
