# Sourced by the screenshot scripts, with `self` set to the script's own path and `program` to the
# velmo to show: runs the script again inside a virtual X screen of its own, and gives it
# wait_window, which waits for a visible window by name and prints its id, and start_velmo.
if [ -z "${VELMO_SCREENSHOT_INNER:-}" ]; then
    runtime="$(mktemp -d)"
    chmod 700 "$runtime"
    trap 'rm -rf "$runtime"' EXIT
    XDG_RUNTIME_DIR="$runtime" VELMO_SCREENSHOT_INNER=1 \
        exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp -noreset" "$self" "$program"
fi

wait_window() {
    local found=""
    for _ in $(seq 200); do
        found="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)"
        [ -n "$found" ] && break
        sleep 0.05
    done
    if [ -z "$found" ]; then
        echo "screenshot: the window '$1' did not appear" >&2
        exit 1
    fi
    echo "$found"
}

# Starts velmo with these arguments, ends it when the script ends, and sets `wid` to its window.
start_velmo() {
    "$program" "$@" &
    pid=$!
    trap 'kill "$pid" 2>/dev/null || true' EXIT
    wid="$(wait_window '^Velmo$')"
}
