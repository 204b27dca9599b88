#!/usr/bin/env bash
# Runs each fuzz target for a bounded time over its seeds and a corpus kept in the build folder.
# Usage: scripts/run-fuzzers.sh BINDIR SECONDS TARGET...
set -euo pipefail
bindir=$(realpath "$1")
seconds=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
for target in "$@"; do
    corpus="$bindir/corpus/$target"
    mkdir -p "$corpus"
    seeds="$root/fuzz/seeds/$target"
    dict="$root/fuzz/${target%_fuzz}.dict"
    args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1)
    [ -f "$dict" ] && args+=(-dict="$dict")
    echo "=== $target for ${seconds}s"
    log="$bindir/$target.log"
    status=0
    "$bindir/$target" "${args[@]}" "$corpus" $( [ -d "$seeds" ] && echo "$seeds" ) >"$log" 2>&1 ||
        status=$?
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|Done |==[0-9]+==ERROR|SUMMARY|artifact|conversion:|read_line:|text_value:|vsf:|lint:)' "$log" || true
    if [ "$status" -ne 0 ]; then
        echo "$target failed (status $status); its log: $log" >&2
        exit 1
    fi
done
