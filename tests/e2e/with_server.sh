#!/usr/bin/env bash
# with_server.sh SERVER GAME SCRIPT [ARGS...]: runs the e2e SCRIPT with, in place of the game, a
# wrapper that points the game at a reference server started here on a free loopback port (its
# store and log in a scratch folder, its operators' hook beside it) for the length of the script.
# The wrapper's folder holds "server-url" and "admin-url"; the device key lives in the scratch
# folder too (XDG_CONFIG_HOME).
set -euo pipefail
server=$1 game=$2 script=$3
shift 3
work=$(mktemp -d)
serverPid=""
cleanup() {
  if [ -n "$serverPid" ]; then kill -TERM "$serverPid" 2>/dev/null && wait "$serverPid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$server" --listen 127.0.0.1:0 --admin-listen 127.0.0.1:0 --store "$work/server.sqlite" \
  > "$work/server.log" 2>&1 &
serverPid=$!
url="" admin=""
for _ in $(seq 200); do
  url=$(sed -n 's|.*Listening on \(ws://[^ ]*\).*|\1|p' "$work/server.log" | head -1)
  admin=$(sed -n 's|.*\(http://127\.0\.0\.1:[0-9]*\).*|\1|p' "$work/server.log" | head -1)
  [ -n "$url" ] && [ -n "$admin" ] && break
  kill -0 "$serverPid" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$url" ]; then
  echo "the reference server did not start:" >&2
  cat "$work/server.log" >&2
  exit 1
fi
mkdir -p "$work/bin" "$work/config"
echo "$url" > "$work/bin/server-url"
echo "$admin" > "$work/bin/admin-url"
echo "$server" > "$work/bin/server-binary"
cat > "$work/bin/varnok-tower" <<WRAPPER
#!/usr/bin/env bash
exec "$game" --server "$url" "\$@"
WRAPPER
chmod +x "$work/bin/varnok-tower"
export XDG_CONFIG_HOME="$work/config"
set +e
bash "$script" "$work/bin/varnok-tower" "$@"
code=$?
set -e
exit $code
