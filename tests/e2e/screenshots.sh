#!/usr/bin/env bash
# Headless runs write PNG screenshots of what the game shows: the tower, changed by the script's
# taps and back key, the same on every run from a fresh install; without a display the game falls
# back to headless; a screenshot that cannot be written fails the run.
source "$(dirname "$0")/prelude.sh"
game=$1
check=$2
cd "$work"

"$game" --headless --seconds 5 --data-dir data --screenshot end.png --screenshot early.png@0.05 \
  > log.txt || fail "headless run exit code $?"
grep -q 'Screenshot saved: early.png' log.txt || fail "no early screenshot: $(tail -n 5 log.txt)"
"$check" end.png || fail "end.png does not show the screen"

cat > play.txt <<'SCRIPT'
wait 1
tap DSGVOAcceptAll   # every run starts from a fresh install
wait 4
screenshot before.png
tap ship_1_0
wait 0.5
screenshot tapped.png
drag FloorUpgrade_1 0 -40   # a drag is no tap
tap FloorHangar_1
wait 1
screenshot asked.png
back
wait 1
screenshot back.png
quit
SCRIPT
"$game" --headless --data-dir play --script play.txt > play-log.txt || fail "scripted run"
"$check" tapped.png --differs-from before.png || fail "the tap changed nothing"
"$check" asked.png --differs-from tapped.png || fail "the floor screen did not open"
"$check" back.png --differs-from asked.png || fail "back did not close the floor screen"
[ "$(grep -c 'Notify back button to screen' play-log.txt)" = 1 ] || fail "back key routing"

# The same run from a fresh install draws the same pixels.
"$game" --headless --data-dir fresh-a --script play.txt > /dev/null
mkdir first && mv before.png tapped.png asked.png back.png first/
"$game" --headless --data-dir fresh-b --script play.txt > /dev/null
for f in before tapped asked back; do cmp -s "first/$f.png" "$f.png" || fail "$f.png differs between runs"; done

env -u DISPLAY -u WAYLAND_DISPLAY "$game" --seconds 1 --data-dir data --screenshot fallback.png \
  > fallback-log.txt || fail "fallback run"
grep -q 'No display available; running headless.' fallback-log.txt || fail "no fallback note"
[ -s fallback.png ] || fail "fallback run wrote no screenshot"

set +e
"$game" --headless --seconds 1 --data-dir data --screenshot missing/dir/x.png > bad-log.txt 2>&1
code=$?
set -e
[ "$code" = 1 ] || fail "unwritable screenshot exit code $code"
grep -q 'Cannot write the PNG file missing/dir/x.png' bad-log.txt || fail "message: $(tail -n 3 bad-log.txt)"
echo "1 passed, 0 failed"
