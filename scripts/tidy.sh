#!/usr/bin/env bash
# Usage: tidy.sh [FILE-REGEX...]. Runs the checks of .clang-tidy over the game's and the tools' sources (or the
# files matching the regexes), two at a time, and prints each finding once. It needs a configured build of its own
# without the precompiled header, which clang-tidy cannot read; it does not need to be built.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh clang-tidy
[[ -f build/tidy/build.ninja ]] || cmake --preset release -B build/tidy -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON >/dev/null
# The compile commands hold two of GCC's warning switches that clang does not know.
run-clang-tidy -p build/tidy -j "${TIDY_JOBS:-2}" -quiet -extra-arg=-Wno-unknown-warning-option "${@:-/(src|tools)/}" \
    2>/dev/null | sed 's/\x1b\[[0-9;]*m//g' | grep -E '^/.*: (warning|error): ' | sed "s|^$PWD/||" | sort -u
