#!/usr/bin/env bash
# The game boots to the first tower in 5 simulated seconds, writes its report, refuses a bad
# script with exit code 2, and ends with exit code 1 when its save game cannot be opened or read,
# or when it never reaches the tower.
source "$(dirname "$0")/prelude.sh"
game=$1

"$game" --headless --seconds 5 --data-dir "$work/data" --report "$work/report.json" > "$work/log.txt"
scenes=$(grep -o 'Scene loaded: .*' "$work/log.txt" | tr '\n' ',')
[ "$scenes" = "Scene loaded: loading,Scene loaded: preboot,Scene loaded: boot,Scene loaded: tower," ] \
  || fail "scene chain was: $scenes"
grep -q '"lifecycleState": "Tower"' "$work/report.json" || fail "report: $(cat "$work/report.json")"
grep -q '"scene": "tower"' "$work/report.json" || fail "report scene"
grep -q '"frames": 300' "$work/report.json" || fail "report frames"
[ "$(stat -c %a "$work/data")" = 700 ] || fail "data directory is not owner-only"

printf 'wait 5\npause\nwait 1\nresume\nwait 1\nquit\n' > "$work/pause.txt"
"$game" --headless --data-dir "$work/data" --script "$work/pause.txt" > "$work/pause-log.txt"
# The pause and the quit each close the session.
[ "$(grep -c 'Applied SessionEndTransaction' "$work/pause-log.txt")" = 2 ] || fail "session ends"
[ "$(grep -c 'Applied SessionStartTransaction' "$work/pause-log.txt")" = 2 ] || fail "session starts"

printf 'wait 1\nfly away\n' > "$work/bad.txt"
set +e
"$game" --headless --data-dir "$work/data" --script "$work/bad.txt" > /dev/null 2> "$work/err.txt"
code=$?
set -e
[ "$code" = 2 ] || fail "bad script exit code $code"
grep -q 'script line 2: unknown command "fly"' "$work/err.txt" || fail "bad script message: $(cat "$work/err.txt")"
# A save game that cannot be opened ends the run with exit code 1 before any first-start record.
mkdir -p "$work/broken/transaction_v6.dat"
set +e
"$game" --headless --seconds 20 --data-dir "$work/broken" > "$work/broken-log.txt" 2>&1
code=$?
set -e
[ "$code" = 1 ] || fail "unopenable save game exit code $code"
grep -q 'The save game cannot be opened. Quitting.' "$work/broken-log.txt" || fail "no give-up line"
! grep -q 'Applied InitGameTransaction' "$work/broken-log.txt" || fail "first start without a database"
# Partition copies that are folders: the start fails on reading them, and the run says so and ends
# with exit code 1 and its report instead of staying on the boot scene.
mkdir -p "$work/folders/Statistics_v6_A.dat" "$work/folders/Statistics_v6_B.dat"
set +e
"$game" --headless --seconds 20 --data-dir "$work/folders" --report "$work/folders.json" \
  > "$work/folders-log.txt" 2> "$work/folders-err.txt"
code=$?
set -e
[ "$code" = 1 ] || fail "partition folders exit code $code"
grep -qx 'varnok-tower: The game cannot start: Cannot read the checked file Statistics_v6: Cannot read "'"$work"'/folders/Statistics_v6_A.dat": Is a directory' \
  "$work/folders-err.txt" || fail "partition folders message: $(cat "$work/folders-err.txt")"
grep -q '"lifecycleState": "Boot"' "$work/folders.json" || fail "folders report: $(cat "$work/folders.json")"
! grep -q 'Applied InitGameTransaction' "$work/folders-log.txt" || fail "first start over unreadable partitions"

# Preferences that cannot be stored at the end (their file is a folder) fail the run, which still
# ends its session and writes its report.
mkdir -p "$work/prefs/preferences.json"
set +e
"$game" --headless --seconds 3 --data-dir "$work/prefs" --report "$work/prefs.json" > "$work/prefs-log.txt" 2>&1
code=$?
set -e
[ "$code" = 1 ] || fail "unstorable preferences exit code $code"
grep -q 'Cannot store the preferences: ' "$work/prefs-log.txt" || fail "no preferences error: $(tail -n 3 "$work/prefs-log.txt")"
grep -q '"lifecycleState": "Tower"' "$work/prefs.json" || fail "preferences report: $(cat "$work/prefs.json" 2>&1)"

# A second game on a folder that another process holds ends with exit code 1, naming the holder,
# and leaves the folder's files (the preferences among them) to the holder.
flock "$work/data/game.lock" sleep 30 &
holder=$!
for _ in $(seq 100); do [ -n "$(pgrep -P "$holder")" ] && break; sleep 0.05; done
# A write replaces a file (a new inode) even where its bytes stay the same.
held() { (cd "$work/data" && stat -c '%n %i %s %y' preferences.json transaction_v6.dat lang.dat settings.dat); }
before=$(held)
set +e
"$game" --headless --seconds 5 --data-dir "$work/data" > "$work/second-log.txt" 2> "$work/second-err.txt"
code=$?
set -e
pkill -P "$holder" 2>/dev/null; wait "$holder" 2>/dev/null || true
[ "$code" = 1 ] || fail "second process exit code $code"
grep -q 'is in use by another game process' "$work/second-err.txt" || fail "second process message: $(cat "$work/second-err.txt")"
[ "$(held)" = "$before" ] \
  || fail "the second process wrote into the held folder"

# A run that reaches no tower is no success, and --help answers on standard output.
set +e
"$game" --headless --seconds 0 --data-dir "$work/zero" > /dev/null 2> "$work/zero-err.txt"
code=$?
set -e
[ "$code" = 1 ] || fail "a run of no frame exit code $code"
grep -qx 'varnok-tower: the run ended before the first tower was shown' "$work/zero-err.txt" \
  || fail "no-frame message: $(cat "$work/zero-err.txt")"
"$game" --help > "$work/help.txt"
for option in --headless --seconds --fps --data-dir --content-dir --report --script --screenshot; do
  grep -q "^  $option " "$work/help.txt" || fail "--help does not explain $option"
done
echo "1 passed, 0 failed"
