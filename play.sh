#!/usr/bin/env bash
# Builds the game and starts it. Arguments go to the game; try --help.
set -euo pipefail
root=$(dirname "$0")

"$root/scripts/build.sh" release dravik assets
exec "$root/build/release/bin/dravik" "$@"
