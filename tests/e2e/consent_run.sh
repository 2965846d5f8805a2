#!/usr/bin/env bash
# A fresh install answered by a script: the consent screens take the taps (choose, personal ads
# off, analytics off, age confirmed, accept, decline ads in the box) and the advertising manager
# gets that answer; the next start asks nothing and keeps it. Without a script the screens give
# the most private answer themselves and say so.
source "$(dirname "$0")/prelude.sh"
game=$1
cd "$work"

# The consent flags the advertising manager got, from the report, as JSON text.
ads() { python3 -c 'import json,sys; print(json.dumps(json.load(open(sys.argv[1]))["device"]["ads"], sort_keys=True))' "$1"; }

cat > consent.txt <<'SCRIPT'
wait 2
tap DSGVOSettings
wait 1
tap DSGVOPersonalAds
tap DSGVOPersonalAds
tap DSGVOOverAge16
tap DSGVOSave
wait 1
tap DSGVODeclineNo
wait 3
quit
SCRIPT
"$game" --headless --data-dir data --script consent.txt --report first.json > first-log.txt \
  || fail "scripted first start: $(tail -n 5 first-log.txt)"
grep -q 'Pushed screen DSGVOManageScreen_v2' first-log.txt || fail "no management screen"
! grep -q 'Nobody to answer the consent screens' first-log.txt || fail "the script's answer was not waited for"
grep -q '"scene": "tower"' first.json || fail "first start: $(cat first.json)"
[ "$(ads first.json)" = '{"ageRestricted": false, "doNotSell": true, "userConsent": false}' ] \
  || fail "first start ads: $(ads first.json)"
[ -f data/dsgvo_A.dat ] && [ -f data/dsgvo_B.dat ] || fail "the consent is not stored in both copies"

"$game" --headless --seconds 3 --data-dir data --report second.json > second-log.txt
! grep -q 'Pushed screen DSGVO' second-log.txt || fail "the second start asked again"
grep -q '"lifecycleState": "Tower"' second.json || fail "second start: $(cat second.json)"
[ "$(ads second.json)" = "$(ads first.json)" ] || fail "second start ads: $(ads second.json)"

"$game" --headless --seconds 3 --data-dir nobody --report nobody.json > nobody-log.txt
grep -q '\[Consent\] Nobody to answer the consent screens: no personalised ads, no analytics.' nobody-log.txt \
  || fail "the answer without anybody is not logged"
[ "$(ads nobody.json)" = '{"ageRestricted": false, "doNotSell": true, "userConsent": false}' ] \
  || fail "nobody's ads: $(ads nobody.json)"
echo "1 passed, 0 failed"
