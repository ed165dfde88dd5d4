#!/usr/bin/env bash
# Usage: fuzz.sh [SECONDS [TARGET...]]. Builds the fuzzers with clang and runs each target in turn for SECONDS
# (600 by default; every target when none is named). The corpus grows in build/fuzz/corpus/TARGET from the kept
# seeds; a crashing input lands in build/fuzz/crashes/TARGET, to be kept in tools/Fuzz/cases/crashes/TARGET once
# the fault is mended. Prints one line per target and exits non-zero when any of them crashed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(profile chunk index snapshot cipher rich-text)

scripts/install-packages.sh clang-16 libclang-rt-16-dev
scripts/build.sh fuzz fuzzers

failed=0
for target in "${targets[@]}"; do
    corpus=build/fuzz/corpus/$target
    crashes=build/fuzz/crashes/$target
    mkdir -p "$corpus" "$crashes"
    log=build/fuzz/$target.log
    status=0
    build/fuzz/bin/fuzz-"$target" "$corpus" tools/Fuzz/cases/seeds/"$target" -max_total_time="$seconds" \
        -max_len=65536 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$crashes/" -print_final_stats=1 \
        >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    echo "$target: ${runs:-?} inputs in ${seconds} s, corpus $(ls "$corpus" | wc -l), status $status"
    if ((status != 0)); then
        failed=1
        grep -m3 -E "ERROR|SUMMARY|fuzz target:" "$log" || true
    fi
done
exit $failed
