#!/usr/bin/env bash
# Checks the formatting, builds Velmo and runs every test: once as it ships (then clang-tidy on
# its sources), once with AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzz target
# briefly. The three builds are CMakePresets.json's. Exits non-zero on any failure or report.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
velmo_install_missing "${VELMO_BUILD_PACKAGES[@]}" "${VELMO_TEST_PACKAGES[@]}"

jobs="$(nproc)"
runtime="$(mktemp -d)"
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"

echo "== Formatting (clang-format, the repository's .clang-format)"
find src tests bench fuzz bitmaps \( -name '*.cpp' -o -name '*.h' \) -print0 \
    | xargs -0 clang-format --dry-run -Werror

echo "== Build and test (Release, as users get it; warnings are errors)"
velmo_build_preset release
ctest --preset release -j "$jobs"

echo "== clang-tidy on the program's sources (bugprone, performance)"
run-clang-tidy -p build -quiet -j "$jobs" "$PWD/src/" >"$runtime/tidy.log" 2>&1 \
    || { grep -E "(warning|error): " "$runtime/tidy.log" | sort -u; exit 1; }

echo "== Build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
velmo_build_preset asan
ctest --preset asan -j "$jobs"

echo "== Fuzz each target for a short, bounded time"
velmo_build_preset fuzz
ctest --preset fuzz -j "$jobs"
