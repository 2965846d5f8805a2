#!/usr/bin/env bash
# A player's session from a fresh install, headless: the ship is sent out again and again, floor 1
# is upgraded, a second ship bought and floor 2 claimed, and a pilot hired for the first ship, who
# then flies it without taps; then the game sleeps for 8 hours and the idle reward is taken. The
# report's credits are exactly the deliveries plus the reward minus the purchases and the hire, as
# the log lists them, the next start holds the same balance, and the partitions hold the pilot the
# log names.
source "$(dirname "$0")/prelude.sh"
game=$1
tool=$2
source "$(dirname "$0")/ledger.sh"
cd "$work"

{
  echo "wait 1"
  echo "tap DSGVOAcceptAll"
  echo "wait 2"
  for round in $(seq 1 160); do
    echo "tap ship_1_0"
    echo "wait 8.2"
    echo "tap FloorUpgrade_1"
  done
  echo "tap FloorHangar_1"
  echo "wait 1"
  echo "tap BuyShip_1"
  echo "wait 0.5"
  echo "tap NewShipOk"
  echo "wait 0.5"
  echo "tap FloorScreenClose"
  echo "wait 1"
  for round in $(seq 1 40); do
    echo "tap ship_1_0"
    echo "tap ship_1_1"
    echo "wait 8.2"
  done
  echo "tap ConstructionClaim_2"
  echo "wait 1"
  echo "tap ship_1_0"
  echo "tap ship_1_1"
  echo "wait 2"
  # A pilot for ship 0: the floor screen's first seat, a hire, the first candidate.
  echo "tap FloorHangar_1"
  echo "wait 1"
  echo "tap CrewSeat_0_0"
  echo "wait 1"
  echo "tap CrewHire"
  echo "wait 3"  # the first candidate is revealed
  echo "tap CrewAcceptA"
  echo "wait 1"
  echo "tap CrewListClose"
  echo "wait 1"
  echo "tap FloorScreenClose"
  echo "wait 60"
  echo "pause"
  echo "warp 28800"
  echo "resume"
  echo "wait 2"
  echo "tap IdleRewardTake"
  echo "wait 2"
  echo "quit"
} > session.txt

"$game" --headless --data-dir data --script session.txt --report report.json > log.txt 2>&1 \
  || fail "session: $(tail -n 5 log.txt)"

grep -q 'Bought ship 1 of floor 1 for' log.txt || fail "no second ship: $(grep -c delivered log.txt) deliveries"
grep -q 'Claimed floor 2 for' log.txt || fail "floor 2 was not claimed"
hired=$(sed -n 's/.*\[CrewMemberList\] Hired \(.*\) for [-0-9.e+]* credits$/\1/p' log.txt)
[ -n "$hired" ] || fail "no pilot was hired"
grep -q 'Idle reward taken: ' log.txt || fail "no idle reward"
grep -q 'Applied EnterTowerTransaction' log.txt || fail "the return was not booked"

# The balance started at 0.
expected=$(logged_credits log.txt)
# The pilot flies ship 0 by itself: it delivers after the hire without another tap.
awk '/Hired / { hired = 1 } hired && /ship_1_0 delivered/ { n++ } END { exit !(n >= 3) }' log.txt \
  || fail "the hired pilot did not fly ship 0"
reported=$(report_number report.json credits)
same_credits "$expected" "$reported" || fail "credits: the log accounts for $expected, the report says $reported"
level=$(report_number report.json playerLevel)
[ "${level:-0}" -ge 2 ] || fail "player level: $(cat report.json)"
income=$(report_number report.json incomePerSecond)
awk -v i="${income:-0}" 'BEGIN { exit !(i > 0) }' || fail "a crewed ship earns per second: $(cat report.json)"

# The save game read back: the partition files and the log read without errors, and the next
# start (files plus the log's newer entries) holds the balance the quit recorded.
"$tool" partitions data > partitions.txt || fail "partitions: $(tail -n 3 partitions.txt)"
"$game" --headless --seconds 1 --data-dir data --report again.json > again-log.txt 2>&1 \
  || fail "second start: $(tail -n 5 again-log.txt)"
again=$(report_number again.json credits)
# Amounts pass through the save files with single precision: the same balance, to binary32.
same_binary32 "$again" "$reported" || fail "the next start holds $again credits, the session ended with $reported"
"$tool" log data/transaction_v6.dat > log-entries.txt || fail "log: $(tail -n 3 log-entries.txt)"
# The server confirms and the log lets go of the older entries; the return is among the last.
grep -q 'EnterTower' log-entries.txt || fail "the log lacks the return: $(tail -n 5 log-entries.txt)"
grep -qF "$hired" partitions.txt || fail "the towers partition lacks the pilot $hired"
echo "credits $reported, level $level: 1 passed, 0 failed"
