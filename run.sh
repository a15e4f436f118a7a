#!/usr/bin/env bash
# Builds Velmo and opens its window.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
velmo_install_missing "${VELMO_BUILD_PACKAGES[@]}"
velmo_configure_and_build build -DVELMO_WERROR=OFF -DVELMO_TESTS=OFF -DVELMO_BENCH=OFF
if [ -x build/velmo ]; then
    exec build/velmo "$@"
fi
echo "Velmo is built; its window is not there yet."
