#!/usr/bin/env bash
# run_fuzz.sh TARGET WORK_CORPUS SEED_CORPUS SECONDS: runs a fuzz target for a bounded time.
# New inputs go to WORK_CORPUS, so the committed seeds are only read.
set -euo pipefail
target="$1" work="$2" seeds="$3" seconds="$4"
mkdir -p "$work"
artifacts="$work/../artifacts-$(basename "$target")/"
mkdir -p "$artifacts"
exec "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts" "$work" "$seeds"
