#!/usr/bin/env bash
# A new player's first five minutes, headless, from a fresh install, played only by tapping what
# the screens show: the first ship is sent out by hand and floor 1 upgraded to level 10, where
# the second ship is bought on the floor screen; a pilot is hired from a seat's crew list, who
# then flies ship 0 without taps; floors 2 and 3 are claimed; the player leaves for 8 hours, takes
# the idle reward on return and claims floor 4 with it. Every step leaves a screenshot; the
# report's credits are the log's deliveries and reward minus its purchases, and the save game
# (partitions and log) reads back into the same balance. The script is new_player_session.sh.
# The shipped balancing pays for floors 2 (500 credits) and 3 (5000) within the five minutes, and
# for floor 4 (50000) only with the idle reward: the five minutes deliver about 8200 credits.
source "$(dirname "$0")/prelude.sh"
game=$1
tool=$2
check=$3
source "$(dirname "$0")/ledger.sh"
source "$(dirname "$0")/new_player_session.sh"
cd "$work"
mkdir shots

shots=(fresh upgraded floor-screen new-ship crew-list choice seated floor-2 floor-3 reward floor-4)
{ new_player_session shots; echo quit; } > session.txt

"$game" --headless --data-dir data --script session.txt --report report.json > log.txt 2>&1 \
  || fail "session: $(tail -n 5 log.txt)"

# The run's simulated time less the time away: the time played.
played=$(awk -v s="$(report_number report.json simulatedSeconds)" -v a="$new_player_away" \
  'BEGIN { printf "%.1f", s - a }')
awk -v p="$played" 'BEGIN { exit !(p <= 300) }' || fail "the session took $played seconds of play"
for floor in 2 3 4; do
  grep -q "Claimed floor $floor for" log.txt || fail "floor $floor was not claimed"
done
[ "$(grep -c 'Bought ship 1 of floor 1 for' log.txt)" = 1 ] || fail "ship 1 was not bought once"
hired=$(sed -n 's/.*\[CrewMemberList\] Hired \(.*\) for [-0-9.e+]* credits$/\1/p' log.txt)
[ -n "$hired" ] || fail "no pilot was hired"
grep -q 'Applied AssignCrewMemberTransaction' log.txt || fail "the pilot was not seated"
awk '/Hired / { hired = 1 } hired && /ship_1_0 delivered/ { n++ } END { exit !(n >= 3) }' log.txt \
  || fail "the pilot did not fly ship 0"
reward=$(sed -n 's/.*Idle reward taken: \([-0-9.e+]*\) credits$/\1/p' log.txt)
awk -v r="${reward:-0}" 'BEGIN { exit !(r > 0) }' || fail "no idle reward"
grep -q 'Applied EnterTowerTransaction' log.txt || fail "the return was not booked"

expected=$(logged_credits log.txt)
reported=$(report_number report.json credits)
same_binary32 "$expected" "$reported" || fail "credits: the log accounts for $expected, the report says $reported"

previous=""
for shot in "${shots[@]}"; do
  "$check" "shots/$shot.png" || fail "$shot.png does not show the screen"
  if [ -n "$previous" ]; then
    "$check" "shots/$shot.png" --differs-from "shots/$previous.png" || fail "$shot.png looks like $previous.png"
  fi
  previous=$shot
done

# The save game read back: the partitions and the log read without errors, the log continues the
# stored partitions, and the next start (the files plus the log's newer entries) holds the balance,
# the pilot and the four floors.
"$tool" partitions data > partitions.txt || fail "partitions: $(tail -n 3 partitions.txt)"
"$tool" log data/transaction_v6.dat > log-entries.txt || fail "log: $(tail -n 3 log-entries.txt)"
log_continues_partitions partitions.txt log-entries.txt || fail "the log does not continue the partitions"
printf 'wait 1\nids again-ids.txt\nquit\n' > again.txt
"$game" --headless --data-dir data --script again.txt --report again.json > again-log.txt 2>&1 \
  || fail "second start: $(tail -n 5 again-log.txt)"
# The pilot goes on flying in the second run: its deliveries come on top.
again=$(report_number again.json credits)
continued=$(awk -v a="$reported" -v b="$(logged_credits again-log.txt)" 'BEGIN { printf "%.6f", a + b }')
same_binary32 "$again" "$continued" \
  || fail "the next start holds $again credits, the session and its deliveries since make $continued"
grep -q $'^ConstructionClaim_5\t.*\tvisible\t' again-ids.txt || fail "the next start offers no floor 5"
grep -q $'^FloorUpgrade_4\t' again-ids.txt || fail "the next start lacks floor 4"
grep -qF "$hired" partitions.txt || fail "the towers partition lacks the pilot $hired"
echo "played $played s, reward $reward, credits $reported: 1 passed, 0 failed"
