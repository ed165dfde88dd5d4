#!/usr/bin/env bash
# Installs the Node.js tools that the checks use (the glTF validator) into build/node, outside the sources.
set -euo pipefail
cd "$(dirname "$0")/.."

validator=gltf-validator@2.0.0-dev.3.10
[[ -f build/node/node_modules/gltf-validator/package.json ]] && exit 0
command -v npm >/dev/null || scripts/install-packages.sh nodejs npm
mkdir -p build/node
npm install --prefix build/node --no-audit --no-fund --silent "$validator"
