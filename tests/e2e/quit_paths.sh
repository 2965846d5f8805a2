#!/usr/bin/env bash
# Every way of ending a headless run closes the play session: the end of --seconds, the script's
# quit, the end of a script, SIGTERM and SIGINT. Each leaves the transaction log (read back with
# varnok-save log) ending in a SessionEnd, with as many session ends as starts, and exits with 0.
source "$(dirname "$0")/prelude.sh"
game=$1
tool=$2
cd "$work"

# The session records of the log in DIR, one name a line.
sessions() {
  "$tool" log "$1/transaction_v6.dat" > log.txt || fail "log of $1: $(cat log.txt)"
  grep -o 'transactionName: Session\(Start\|End\)$' log.txt | sed 's/transactionName: //'
}

check_closed() {
  local path=$1 data=$2 starts ends
  starts=$(sessions "$data" | grep -c '^SessionStart$' || true)
  ends=$(sessions "$data" | grep -c '^SessionEnd$' || true)
  [ "$starts" -ge 1 ] || fail "$path: no session started"
  [ "$starts" = "$ends" ] || fail "$path: $starts session starts, $ends ends"
  [ "$(sessions "$data" | tail -n 1)" = SessionEnd ] || fail "$path: the log does not end the session"
}

"$game" --headless --seconds 5 --data-dir seconds > seconds.txt || fail "--seconds exit code $?"
check_closed "--seconds" seconds

# A scripted run has a player: the script accepts the consent.
printf 'wait 1\ntap DSGVOAcceptAll\nwait 2\nquit\nwait 50\n' > quit.txt
"$game" --headless --data-dir quit --script quit.txt > quit-log.txt || fail "quit exit code $?"
check_closed "script quit" quit

printf 'wait 1\ntap DSGVOAcceptAll\nwait 2\n' > short.txt
"$game" --headless --data-dir short --script short.txt > short-log.txt || fail "script end exit code $?"
check_closed "end of script" short

# A second run on the same data counts its own session and closes it too.
"$game" --headless --seconds 3 --data-dir short > short-again.txt || fail "second run exit code $?"
check_closed "second run" short
[ "$(sessions short | grep -c '^SessionEnd$')" = 2 ] || fail "second run: $(sessions short | tr '\n' ' ')"

# An endless headless run at wall-clock pace, ended by a signal once the tower is shown.
for signal in TERM INT; do
  "$game" --headless --data-dir "sig$signal" > "sig$signal.txt" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    grep -q 'Scene loaded: tower' "sig$signal.txt" && break
    sleep 0.1
  done
  grep -q 'Scene loaded: tower' "sig$signal.txt" || fail "SIG$signal run did not reach the tower"
  kill "-$signal" "$pid"
  wait "$pid" || fail "SIG$signal exit code $?"
  check_closed "SIG$signal" "sig$signal"
done
echo "1 passed, 0 failed"
