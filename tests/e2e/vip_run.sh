#!/usr/bin/env bash
# The shipped content with the VIP test profile laid over it: entering the tower starts the VIP
# credits boost until the period's end and deposits the daily ZuvizUvov once, and a second run on
# the same data deposits nothing twice (it renews the VIP boost, which the VIP context tidies
# with the status off before it reads the status). The shipped content alone does neither.
source "$(dirname "$0")/prelude.sh"
game=$1
tool=$2
content=$3
profile=$4
# The daily reward counts from local midnights; the count below assumes UTC.
export TZ=UTC

cp -r "$content" "$work/content"
cp -r "$profile"/. "$work/content"

"$game" --headless --seconds 3 --data-dir "$work/plain" > "$work/plain.txt" 2>&1 \
  || fail "plain run: $(tail -5 "$work/plain.txt")"
grep -q 'Scene loaded: tower' "$work/plain.txt" || fail "plain run never reached the tower"
! grep -q 'Applied DepositDailyVipRewardTransaction' "$work/plain.txt" || fail "deposit without VIP"
! grep -q 'Applied AddGlobalBoostTransaction' "$work/plain.txt" || fail "VIP boost without VIP"

for run in 1 2; do
  "$game" --headless --seconds 3 --data-dir "$work/data" --content-dir "$work/content" \
    > "$work/run$run.txt" 2>&1 || fail "run $run: $(tail -5 "$work/run$run.txt")"
  grep -q 'Scene loaded: tower' "$work/run$run.txt" || fail "run $run never reached the tower"
done
[ "$(grep -c 'Applied AddGlobalBoostTransaction' "$work/run1.txt")" = 1 ] \
  || fail "VIP boost: $(grep -c 'Applied AddGlobalBoostTransaction' "$work/run1.txt")"
[ "$(grep -c 'Applied DepositDailyVipRewardTransaction' "$work/run1.txt")" = 1 ] \
  || fail "first deposits: $(grep Applied "$work/run1.txt")"
! grep -q 'Applied DepositDailyVipRewardTransaction' "$work/run2.txt" \
  || fail "second run deposited again: $(grep Applied "$work/run2.txt")"

# What reached the transaction log (the second run replays it before its tower is shown, so
# its missing deposit also shows that the check date was kept).
"$tool" log "$work/data/transaction_v6.dat" > "$work/log.txt" || fail "log: $(cat "$work/log.txt")"
[ "$(grep -c 'transactionName: DepositDailyVipReward$' "$work/log.txt")" = 1 ] \
  || fail "logged deposits: $(grep transactionName "$work/log.txt")"
[ "$(grep -c 'transactionName: AddGlobalBoost$' "$work/log.txt")" = 2 ] || fail "logged boosts"
# The deposit covers every whole day since the day before the start (local midnight, read as
# UTC); the boost reaches the period's end.
days=$(( ( $(date -u +%s) - $(date -u -d 2025-12-31 +%s) ) / 86400 ))
grep -q "\[VipContext\] Deposited $(( days * 10 )) ZuvizUvov for vip_membership" "$work/run1.txt" \
  || fail "deposit for $days days: $(grep VipContext "$work/run1.txt")"
grep -q '\[VipContext\] VIP boost runs until 2099-01-01 00:00:00' "$work/run1.txt" \
  || fail "boost: $(grep VipContext "$work/run1.txt")"
echo "1 passed, 0 failed"
