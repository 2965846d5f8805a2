#!/usr/bin/env bash
# The tower's screens played through their interface ids, headless, from a fresh install: the
# floor screen refuses a ship that is not affordable, buys it once it is and shows the new ship;
# a seat's crew list hires through the two-candidate choice and seats the new member, whose ship
# then flies by itself; the member is sent away and seated again; the leave question stays. The
# log, the report and screenshots of each step agree.
source "$(dirname "$0")/prelude.sh"
game=$1
check=$2
source "$(dirname "$0")/ledger.sh"
cd "$work"

{
  echo "wait 1"
  echo "tap DSGVOAcceptAll"
  echo "wait 2"
  echo "tap FloorHangar_1"
  echo "wait 1"
  echo "screenshot floor.png"
  echo "tap BuyShip_1          # locked and not affordable: refused"
  echo "wait 0.5"
  echo "tap FloorScreenClose"
  echo "wait 1"
  # Ship 0 by hand: 5-second rounds; the upgrades bring floor 1 to level 10, where ship 1 unlocks.
  for round in $(seq 1 120); do
    echo "tap ship_1_0"
    echo "wait 5.2"
    echo "tap FloorUpgrade_1"
  done
  echo "tap FloorHangar_1"
  echo "wait 1"
  echo "tap BuyShip_1"
  echo "wait 1"
  echo "screenshot new-ship.png"
  echo "tap NewShipOk"
  echo "wait 1"
  echo "tap CrewSeat_1_0"
  echo "wait 1"
  echo "screenshot crew-list.png"
  echo "tap CrewHire"
  echo "wait 0.5"
  echo "back                   # skips the reveal"
  echo "wait 0.3"
  echo "tap CrewReroll"
  echo "wait 2"
  echo "screenshot choice.png"
  echo "tap CrewAcceptB"
  echo "wait 1"
  echo "screenshot seated.png"
  echo "tap CrewOccupant       # send the new member away"
  echo "wait 0.5"
  echo "tap 0_0"
  echo "wait 0.5"
  echo "tap CrewCandidate      # and seat it again"
  echo "wait 0.5"
  echo "tap CrewListClose"
  echo "wait 1"
  echo "screenshot floor-crewed.png"
  echo "tap FloorScreenClose"
  echo "wait 30"
  echo "back"
  echo "wait 1"
  echo "screenshot leave.png"
  echo "tap LeaveGameStay"
  echo "wait 1"
  echo "quit"
} > session.txt

"$game" --headless --data-dir data --script session.txt --report report.json > log.txt 2>&1 \
  || fail "session: $(tail -n 5 log.txt)"

[ "$(grep -c 'Bought ship 1 of floor 1 for' log.txt)" = 1 ] || fail "ship 1 bought $(grep -c 'Bought ship' log.txt) times"
grep -q 'Hired .* for 100 credits' log.txt || fail "no hire: $(grep -c delivered log.txt) deliveries"
[ "$(grep -c 'Applied AssignCrewMemberTransaction' log.txt)" = 2 ] || fail "the member was not seated twice"
grep -q 'Applied ResignCrewMemberTransaction' log.txt || fail "the member was not sent away"
grep -q 'ship_1_1 delivered' log.txt || fail "the crewed ship 1 never delivered by itself"
# The balance started at 0.
expected=$(logged_credits log.txt)
reported=$(report_number report.json credits)
same_credits "$expected" "$reported" || fail "credits: the log accounts for $expected, the report says $reported"

for shot in floor new-ship crew-list choice seated floor-crewed leave; do
  "$check" "$shot.png" || fail "$shot.png does not show the screen"
done
"$check" floor-crewed.png --differs-from floor.png || fail "the floor screen looks the same with a crewed ship"
"$check" choice.png --differs-from crew-list.png || fail "the choice did not show"
echo "credits $reported: 1 passed, 0 failed"
