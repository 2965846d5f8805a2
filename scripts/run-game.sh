#!/usr/bin/env bash
# Builds the game and runs it: in a window when a display is available, headless otherwise.
# Without arguments a headless run plays 10 simulated seconds and writes build/last-run.json.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh release -j "$(nproc)" --target varnok-tower
game=build/release/apps/game/varnok-tower
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  set -- --headless --seconds 10 --report build/last-run.json
fi
exec "$game" "$@"
