#!/usr/bin/env bash
# Builds the game and runs it: in a window when a display is available, headless otherwise.
# Without arguments a headless run plays 10 simulated seconds and writes build/last-run.json.
# Unless --server URL is given, the reference server runs on loopback for the length of the run,
# with its store under the game's data folder, and the game points at it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh release -j "$(nproc)" --target varnok-tower --target varnok-server
game=build/release/apps/game/varnok-tower
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  set -- --headless --seconds 10 --report build/last-run.json
fi

data="${XDG_DATA_HOME:-$HOME/.local/share}/varnok-tower"
serverGiven=false
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[i]}" in
    --server) serverGiven=true ;;
    --data-dir) data="${args[i + 1]:-$data}" ;;
  esac
done

if ! $serverGiven; then
  mkdir -p "$data/server"
  serverLog="$data/server/varnok-server.log"
  build/release/apps/server/varnok-server --listen 127.0.0.1:0 \
    --store "$data/server/varnok-server.sqlite" > "$serverLog" 2>&1 &
  serverPid=$!
  trap 'kill -TERM "$serverPid" 2>/dev/null && wait "$serverPid" || true' EXIT
  url=""
  for _ in $(seq 100); do
    url=$(sed -n 's|.*Listening on \(ws://[^ ]*\).*|\1|p' "$serverLog" | head -1)
    [ -n "$url" ] && break
    kill -0 "$serverPid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$url" ]; then
    echo "the reference server did not start:" >&2
    cat "$serverLog" >&2
    exit 1
  fi
  set -- "$@" --server "$url"
fi
"$game" "$@"
