#!/usr/bin/env bash
# Installs the npm package ws 8.x into DIR/node_modules: the independent WebSocket peer that the
# connection tests run on Node.js. Quiet and quick when it is there already.
set -euo pipefail

dir=${1:?usage: install-node-ws.sh DIR}
[ -f "$dir/node_modules/ws/package.json" ] && exit 0
command -v npm >/dev/null || { echo "npm is missing: run scripts/install-deps.sh" >&2; exit 1; }
mkdir -p "$dir"
npm install --prefix "$dir" --no-audit --no-fund --no-save --silent ws@8 >&2
[ -f "$dir/node_modules/ws/package.json" ] || { echo "ws was not installed into $dir" >&2; exit 1; }
