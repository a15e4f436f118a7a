#!/usr/bin/env bash
# Start-up to the window shown, Velmo against a bare Qt window of the same size (a main window
# with a File menu and a 527 × 426 client area), on a virtual X screen. Prints the median of
# each over N runs and their ratio; it times nothing for a test to judge.
#   scripts/startup_time.sh [path/to/velmo] [N]    (default: build/velmo, 21 runs)
# Needs xvfb-run, xdotool, g++ and pkg-config with Qt 6 Widgets.
set -euo pipefail
self="$(realpath "$0")"
cd "$(dirname "$self")/.."
program="$(realpath "${1:-build/velmo}")"
runs="${2:-21}"

if [ -z "${VELMO_STARTUP_INNER:-}" ]; then
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    chmod 700 "$work"
    cat >"$work/bare.cpp" <<'CPP'
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Velmo");
    window.menuBar()->addMenu("File");
    auto* client = new QWidget(&window);
    window.setCentralWidget(client);
    window.resize(527, 426 + window.menuBar()->sizeHint().height());
    window.show();
    return app.exec();
}
CPP
    # shellcheck disable=SC2046
    g++ -std=c++20 -O2 -fPIC "$work/bare.cpp" -o "$work/bare" $(pkg-config --cflags --libs Qt6Widgets)
    XDG_RUNTIME_DIR="$work" VELMO_STARTUP_INNER="$work/bare" \
        exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp -noreset" "$self" "$program" "$runs"
fi
bare="$VELMO_STARTUP_INNER"

# Milliseconds from launch until a window named Velmo is visible.
time_to_window() {
    local start end pid
    start="$(date +%s%N)"
    "$1" >/dev/null 2>&1 &
    pid=$!
    until xdotool search --onlyvisible --name '^Velmo$' >/dev/null 2>&1; do
        sleep 0.002
    done
    end="$(date +%s%N)"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo $(((end - start) / 1000))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# One unmeasured run each warms the disk cache and the font cache.
time_to_window "$program" >/dev/null
time_to_window "$bare" >/dev/null
velmo_times=()
bare_times=()
for _ in $(seq "$runs"); do
    velmo_times+=("$(time_to_window "$program")")
    bare_times+=("$(time_to_window "$bare")")
done
velmo_ms="$(printf '%s\n' "${velmo_times[@]}" | median)"
bare_ms="$(printf '%s\n' "${bare_times[@]}" | median)"
awk -v v="$velmo_ms" -v b="$bare_ms" -v n="$runs" 'BEGIN {
    printf "start-up to window shown, median of %d runs\n", n
    printf "  velmo        %7.1f ms\n", v / 1000
    printf "  bare window  %7.1f ms\n", b / 1000
    printf "  ratio        %7.2f\n", v / b
}'
