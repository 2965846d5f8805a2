#!/usr/bin/env bash
# A headless game's telemetry reaches the reference server in the order it was recorded: the start
# of a session, the regular batch every 30 s, the session a trip to the background ends, the next
# session, and the batch sent while quitting, by the script's quit and by SIGTERM alike.
source "$(dirname "$0")/prelude.sh"
game=$1
admin=$(cat "$(dirname "$game")/admin-url")

# GET on the operators' hook, the body only.
adminGet() {
  local hostPort=${admin#http://}
  exec 3<>"/dev/tcp/${hostPort%:*}/${hostPort#*:}"
  printf 'GET %s HTTP/1.1\r\nHost: %s\r\nConnection: close\r\n\r\n' "$1" "$hostPort" >&3
  sed '1,/^\r$/d' <&3
  exec 3<&-
}
# The received events, one a line: "name duration-or-value".
events() {
  adminGet /telemetry | grep -o '"event":{[^}]*},"eventName":"[^"]*"' |
    sed -E 's/.*"(duration|fps|value)":([-0-9.e]+).*"eventName":"([^"]*)"/\3 \2/'
}

printf 'wait 1\ntap DSGVOAcceptAll\nwait 40\npause\nwait 2\nresume\nwait 5\nquit\n' > "$work/session.txt"
"$game" --headless --data-dir "$work/data" --script "$work/session.txt" > "$work/log.txt" 2>&1 ||
  fail "the scripted run failed: $(tail -5 "$work/log.txt")"
events > "$work/events.txt"
# Two sessions began (markers of 1 s) and two ended: by the pause after about 40 s, by the quit
# after about 5 s.
[ "$(grep -c '^sessionDuration_v2 1$' "$work/events.txt")" = 2 ] || fail "session starts: $(cat "$work/events.txt")"
grep -q '^fps_v2 ' "$work/events.txt" || fail "no frame rate: $(cat "$work/events.txt")"
grep -q '^sceneDuration_v2 ' "$work/events.txt" || fail "no scene time: $(cat "$work/events.txt")"
ended=$(grep '^sessionDuration_v2 ' "$work/events.txt" | awk '$2 != 1 {print int($2 + 0.5)}' | tr '\n' ' ')
case "$ended" in
  *"30 "*"40 "*"5 ") ;;
  *) fail "session durations sent: $ended" ;;
esac
# The quit's batch is the last the server holds: the ended session, then the frame rate and scenes.
last=$(grep -n '^sessionDuration_v2 ' "$work/events.txt" | tail -1 | cut -d: -f1)
[ "$last" -gt "$(($(wc -l < "$work/events.txt") - 3))" ] || fail "the quit's batch is missing: $(cat "$work/events.txt")"

# SIGTERM quits through the same path: its batch arrives too.
before=$(wc -l < "$work/events.txt")
"$game" --headless --data-dir "$work/data" > "$work/term-log.txt" 2>&1 &
pid=$!
for _ in $(seq 200); do
  grep -q 'Scene loaded: tower' "$work/term-log.txt" && break
  sleep 0.05
done
sleep 1
kill -TERM "$pid"
wait "$pid" || fail "the run ended by SIGTERM failed: $(tail -5 "$work/term-log.txt")"
events > "$work/events2.txt"
[ "$(grep -c '^sessionDuration_v2 1$' "$work/events2.txt")" = 3 ] || fail "third session start missing"
[ "$(wc -l < "$work/events2.txt")" -ge $((before + 3)) ] || fail "SIGTERM's batch: $(tail -5 "$work/events2.txt")"
echo "telemetry_run: ok"
