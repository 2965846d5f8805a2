#!/usr/bin/env bash
# varnok-tower loads its balancing from --content-dir: content that does not load stops the start
# with exit code 1 and the loader's message; content that breaks a rule is logged rule by rule and
# the game runs on.
source "$(dirname "$0")/prelude.sh"
game=$1
content=$2

cp -r "$content" "$work/broken"
echo '{ "towers": [' > "$work/broken/balancing/tower_list.json"
set +e
"$game" --headless --seconds 1 --data-dir "$work/data1" --content-dir "$work/broken" \
  > "$work/broken-log.txt" 2> "$work/broken-err.txt"
code=$?
set -e
[ "$code" = 1 ] || fail "unloadable content exit code $code"
grep -q 'tower_list.json' "$work/broken-err.txt" || fail "message: $(cat "$work/broken-err.txt")"
! grep -q 'Scene loaded: boot' "$work/broken-log.txt" || fail "booted without content"

cp -r "$content" "$work/duplicate"
printf '{ "towers": [ "Tower_01", "Tower_01" ] }\n' > "$work/duplicate/balancing/tower_list.json"
"$game" --headless --seconds 5 --data-dir "$work/data2" --content-dir "$work/duplicate" \
  > "$work/duplicate-log.txt"
grep -q '\[WRN\] \[Content\] Content rule violated by .*Found duplicate id of type: TowerBalancing  id: Tower_01' \
  "$work/duplicate-log.txt" || fail "violation not logged: $(grep Content "$work/duplicate-log.txt")"
grep -q 'Scene loaded: tower' "$work/duplicate-log.txt" || fail "did not run on"
echo "1 passed, 0 failed"
