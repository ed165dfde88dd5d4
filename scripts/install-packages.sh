#!/usr/bin/env bash
# Installs whichever of the build's Debian packages are missing, and those named as arguments.
set -euo pipefail

packages=(
    g++ cmake ninja-build ccache mold pkg-config librsvg2-bin fonts-play python3
    libsdl2-dev libgles-dev libegl1 libegl-mesa0 libgl1-mesa-dri libopenal-dev libfreetype-dev
    libglm-dev nlohmann-json3-dev libtinygltf-dev libstb-dev libssl-dev libzip-dev libgeos-dev
    libfmt-dev libcli11-dev libgtest-dev libgmock-dev
    "$@"
)

if ! command -v apt-get >/dev/null; then
    echo "This system has no apt. Dravik needs its equivalents of these Debian packages:" >&2
    printf '  %s\n' "${packages[@]}" >&2
    exit 0
fi

missing=()
for package in "${packages[@]}"; do
    [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed* ]] || missing+=("$package")
done
((${#missing[@]})) || exit 0

echo "Installing ${missing[*]}"
asRoot=()
((EUID == 0)) || asRoot=(sudo)
"${asRoot[@]}" apt-get update -qq
"${asRoot[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
