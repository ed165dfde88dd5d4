#!/usr/bin/env bash
# Builds everything, runs the tests, checks the shipped content and plays the first half hour of a new game as a
# player would, stopping in the middle and going on from the save. The argument is a CMake preset: release (the
# default), debug or sanitize.
set -euo pipefail
cd "$(dirname "$0")"
preset=${1:-release}

scripts/install-packages.sh xvfb xdotool
scripts/build.sh "$preset"
if ! ctest --preset "$preset" --parallel "$(nproc)"; then
    # The leak checker stops every thread at exit to scan memory, and on a loaded machine its own tracer thread has
    # crashed after a test had passed ("Tracer caught signal 11", "LeakSanitizer has encountered a fatal error").
    # Such a test is run once more alone; any other failure, or the same crash again, fails the run.
    log=build/$preset/Testing/Temporary/LastTest.log
    failed=$(sed 's/^[0-9]*://' "build/$preset/Testing/Temporary/LastTestsFailed.log")
    rerun=()
    for name in $failed; do
        output=$(awk -v t=" Testing: $name" '!on && substr($0, length($0) - length(t) + 1) == t {on = 1}
            on {print} on && /^Test (Passed|Failed)/ {exit}' "$log")
        if grep -q '^\[  PASSED  \] 1 test' <<<"$output" && grep -q 'LeakSanitizer has encountered a fatal error' <<<"$output"; then
            rerun+=("$name")
        else
            echo "test.sh: $name failed" >&2
            exit 1
        fi
    done
    echo "test.sh: the leak checker crashed after ${#rerun[@]} passed test(s); running them again: ${rerun[*]}" >&2
    ctest --preset "$preset" --tests-regex "^($(IFS='|'; echo "${rerun[*]}"))\$"
fi
"build/$preset/bin/dravik-dev" check-content

played=$(mktemp -d)
"build/$preset/bin/dravik-dev" autoplay --minutes 15 --data-dir "$played"
"build/$preset/bin/dravik-dev" autoplay --minutes 15 --data-dir "$played"
rm -rf "$played"
