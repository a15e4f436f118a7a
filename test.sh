#!/usr/bin/env bash
# Builds Velmo and runs every test: once as it ships, once with AddressSanitizer and
# UndefinedBehaviorSanitizer. Exits non-zero on any failure or sanitizer report.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
velmo_install_missing "${VELMO_BUILD_PACKAGES[@]}" "${VELMO_TEST_PACKAGES[@]}"

jobs="$(nproc)"
runtime="$(mktemp -d)"
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"

echo "== Build and test (Release, as users get it; warnings are errors)"
velmo_configure_and_build build -DVELMO_WERROR=ON
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== Build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
velmo_configure_and_build build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMO_WERROR=ON \
    -DVELMO_SANITIZE=ON -DVELMO_BENCH=OFF
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== Fuzz each target for a short, bounded time"
velmo_configure_and_build build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMO_WERROR=ON \
    -DCMAKE_CXX_COMPILER=clang++ -DVELMO_FUZZ=ON \
    -DVELMO_GUI=OFF -DVELMO_TESTS=OFF -DVELMO_BENCH=OFF -DVELMO_FUZZ_SECONDS=20
ctest --test-dir build-fuzz --output-on-failure -j "$jobs"
