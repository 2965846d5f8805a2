#!/usr/bin/env bash
# The interface ids a script can tap: `ids FILE` lists them while the consent screen waits and
# again in the tower, `--list-ids FILE` at exit; files that cannot be written fail the run.
source "$(dirname "$0")/prelude.sh"
game=$1
cd "$work"

# The line of id $1 in file $2, with the tabs shown as " | ".
line() { awk -F'\t' -v id="$1" '$1 == id { print $1 " | " $2 " | " $3 " | " $4 }' "$2"; }

cat > session.txt <<'SCRIPT'
wait 1
ids consent.txt
tap DSGVOAcceptAll
wait 2
ids tower.txt
quit
SCRIPT
"$game" --headless --data-dir data --script session.txt --list-ids exit.txt > log.txt 2>&1 \
  || fail "session: $(tail -n 5 log.txt)"

[ "$(line DSGVOAcceptAll consent.txt | cut -d'|' -f3-)" = " visible | enabled" ] \
  || fail "consent: $(line DSGVOAcceptAll consent.txt)"
line DSGVOAcceptAll tower.txt | grep -q . && fail "the consent screen is gone in the tower"
for id in FloorUpgrade_1 FloorHangar_1 ship_1_0 ConstructionClaim_2; do
  entry=$(line "$id" tower.txt)
  [[ "$entry" == "$id | "*" | visible | "* ]] || fail "$id in the tower: '$entry'"
done
# A fresh player cannot pay for floor 2 yet; the first ship waits for its tap.
[[ "$(line ConstructionClaim_2 tower.txt)" == *"| disabled" ]] || fail "claim: $(line ConstructionClaim_2 tower.txt)"
[[ "$(line ship_1_0 tower.txt)" == *"| enabled" ]] || fail "ship: $(line ship_1_0 tower.txt)"
[[ "$(line FloorUpgrade_1 tower.txt)" == *"/FloorUpgrade_ | "* ]] || fail "path: $(line FloorUpgrade_1 tower.txt)"
grep -q $'^FloorUpgrade_1\t' exit.txt || fail "at exit: $(head -n 5 exit.txt)"

printf 'wait 1\nids missing/dir/ids.txt\n' > bad.txt
set +e
"$game" --headless --data-dir data --script bad.txt > bad-log.txt 2>&1
code=$?
"$game" --headless --seconds 5 --data-dir data --list-ids missing/dir/exit.txt > exit-log.txt 2>&1
exitCode=$?
set -e
[ "$code" -eq 2 ] || fail "an unwritable ids file: exit code $code"
grep -q 'script line 2: Cannot write the interface ids to missing/dir/ids.txt' bad-log.txt \
  || fail "message: $(tail -n 3 bad-log.txt)"
[ "$exitCode" -eq 1 ] || fail "an unwritable --list-ids file: exit code $exitCode"
grep -q 'Cannot write the interface ids to missing/dir/exit.txt' exit-log.txt \
  || fail "--list-ids message: $(tail -n 3 exit-log.txt)"
grep -q 'Scene loaded: tower' exit-log.txt || fail "the --list-ids run did not reach the tower"
echo "interface ids: 1 passed, 0 failed"
