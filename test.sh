#!/usr/bin/env bash
# Builds everything, runs the tests, checks the shipped content and plays the first half hour of a new game as a
# player would, stopping in the middle and going on from the save. The argument is a CMake preset: release (the
# default), debug or sanitize.
set -euo pipefail
cd "$(dirname "$0")"
preset=${1:-release}

scripts/install-packages.sh xvfb xdotool
scripts/build.sh "$preset"
ctest --preset "$preset" --parallel "$(nproc)"
"build/$preset/bin/dravik-dev" check-content

played=$(mktemp -d)
"build/$preset/bin/dravik-dev" autoplay --minutes 15 --data-dir "$played"
"build/$preset/bin/dravik-dev" autoplay --minutes 15 --data-dir "$played"
rm -rf "$played"
