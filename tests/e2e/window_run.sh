#!/usr/bin/env bash
# Under a virtual X display the game opens its window, shows the same screen as a headless run,
# takes taps from the script, and quits through the normal path on SIGTERM. Skips (exit code 77)
# when xvfb-run is missing.
source "$(dirname "$0")/prelude.sh"
game=$1
check=$2
if ! command -v xvfb-run > /dev/null; then
  echo "SKIP: xvfb-run is missing (Debian packages xvfb and xauth)"
  exit 77
fi
cd "$work"

# The X11 and D-Bus libraries SDL loads for a window keep allocations until exit (reported as
# leaks from unloaded modules in sanitizer builds); leak checks stay on for the headless runs.
xvfb() {
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
}

"$game" --headless --seconds 5 --data-dir data --screenshot headless.png > /dev/null

# A window run has a player: the consent screen of a fresh install waits for the tap.
cat > play.txt <<'SCRIPT'
wait 2
tap DSGVOAcceptAll
wait 3
screenshot window.png
tap ship_1_0
wait 0.5
screenshot tapped.png
quit
SCRIPT
xvfb "$game" --data-dir window-data --script play.txt --report report.json --screenshot end.png \
  > log.txt 2>&1 \
  || fail "window run: $(tail -n 5 log.txt)"
grep -q 'Window opened: ' log.txt || fail "no window: $(head -n 5 log.txt)"
"$check" window.png --same-as headless.png || fail "the window does not show the headless screen"
"$check" tapped.png --differs-from window.png || fail "the tap in the window changed nothing"
"$check" end.png --differs-from window.png || fail "the --screenshot at the end"
grep -q '"scene": "tower"' report.json || fail "report: $(cat report.json)"

# A window run ends cleanly on SIGTERM, with its report.
printf 'wait 2\ntap DSGVOAcceptAll\nwait 100000\n' > endless.txt
xvfb sh -c 'echo $$ > game.pid; exec "$0" "$@"' "$game" --data-dir endless-data --script endless.txt \
  --report term.json > term-log.txt 2>&1 &
runner=$!
for _ in $(seq 100); do
  grep -q 'Scene loaded: tower' term-log.txt 2> /dev/null && break
  sleep 0.1
done
grep -q 'Scene loaded: tower' term-log.txt || fail "endless run did not reach the tower"
kill -TERM "$(cat game.pid)"
wait $runner || fail "SIGTERM exit code $?"
grep -q '"lifecycleState": "Tower"' term.json || fail "report after SIGTERM: $(cat term.json 2>&1)"
echo "1 passed, 0 failed"
