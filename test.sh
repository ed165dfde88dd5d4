#!/usr/bin/env bash
# Builds everything, runs the tests and checks the shipped content. The argument is a CMake preset: release (the
# default), debug or sanitize.
set -euo pipefail
cd "$(dirname "$0")"
preset=${1:-release}

scripts/install-packages.sh xvfb xdotool
scripts/build.sh "$preset"
ctest --preset "$preset" --parallel "$(nproc)"
"build/$preset/bin/dravik-dev" check-content
