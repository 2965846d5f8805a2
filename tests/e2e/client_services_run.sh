#!/usr/bin/env bash
# The game against the reference server (started by with_server.sh): a fresh install registers by
# itself, plays a scripted minute, and the server confirms every transaction the run logged except
# those of the quit itself, with the same partition versions and tokens as the device's files; a
# restart logs in with the stored account and registers nothing. Then the operators gift 10
# ZuvizUvov, the next run is offered the newer state, accepts it, shows the sync-down's texts,
# reboots into the tower and holds the gift.
source "$(dirname "$0")/prelude.sh"
game=$1
tool=$2
admin=$(cat "$(dirname "$game")/admin-url")

run() {  # run NAME SCRIPT-TEXT
  printf '%b' "$2" > "$work/$1.txt"
  "$game" --headless --data-dir "$work/data" --script "$work/$1.txt" > "$work/$1.log" 2>&1 \
    || fail "run $1 ended with exit code $?: $(tail -5 "$work/$1.log")"
}

# Every transaction of the run is either confirmed by the server or still in the log, never both;
# the server's partitions carry the versions and tokens of the device's files.
check_confirmed() {  # check_confirmed APPLIED-SO-FAR
  local applied=$1 user logged stored
  logged=$("$tool" log "$work/data/transaction_v6.dat" | sed -n 's/^\([0-9]*\) entries$/\1/p')
  user=$(curl -sf "$admin/users/$userId") || fail "the operators' hook does not know $userId"
  stored=$(sed -n 's/.*"appliedTransactions":\([0-9]*\).*/\1/p' <<< "$user")
  [ $((stored + logged)) = "$applied" ] || fail "applied $applied, confirmed $stored, left in the log $logged"
  "$tool" partitions "$work/data" > "$work/partitions.txt"
  for name in Towers Inventory Statistics; do
    local device server
    device=$(sed -n "s/^partition $name: copy [AB], version \([0-9]*\), token \(.*\)$/\1 \2/p" "$work/partitions.txt")
    server=$(grep -o "\"$name\":{\"token\":\"[^\"]*\",\"version\":[0-9]*}" <<< "$user" \
      | sed 's/.*"token":"\([^"]*\)","version":\([0-9]*\)}/\2 \1/')
    [ -n "$device" ] && [ "$device" = "$server" ] || fail "$name: device $device, server $server"
  done
}

applied_in() { grep -c '\[GameDB\] Applied [A-Za-z]*Transaction' "$work/$1.log" || true; }

# A fresh install: the consent, then a minute of play with a trip to the background.
run first 'wait 1\ntap DSGVOAcceptAll\nwait 20\npause\nwait 1\nresume\nwait 40\n'
[ "$(grep -c 'Registering new User ...' "$work/first.log")" = 1 ] || fail "registrations in the first run"
userId=$(sed -n 's/.*Successfully regieterd user \([0-9a-f]*\)$/\1/p' "$work/first.log")
[[ "$userId" =~ ^[0-9a-f]{32}$ ]] || fail "no user id: $userId"
grep -q "Logging in User $userId ..." "$work/first.log" || fail "no login after the registration"
! grep -q 'Sync failed' "$work/first.log" || fail "an upload failed: $(grep 'Sync failed' "$work/first.log")"
total=$(applied_in first)
check_confirmed "$total"
# What is left in the log was applied at the quit.
"$tool" log "$work/data/transaction_v6.dat" > "$work/left.txt"
! grep 'transactionName:' "$work/left.txt" | grep -qv -e 'SessionEnd$' -e 'LeaveTower$' \
  || fail "left in the log: $(grep 'transactionName:' "$work/left.txt")"
# The password is stored sealed and never logged.
! grep -qi 'password' "$work/first.log" || fail "the log mentions the password"

# A restart logs in with the stored account.
run second 'wait 30\n'
! grep -q 'Registering new User' "$work/second.log" || fail "the restart registered again"
grep -q "Logging in User $userId ..." "$work/second.log" || fail "the restart did not log in as $userId"
total=$((total + $(applied_in second)))
check_confirmed "$total"

# The operators' gift makes the server's state the newer one; the next run takes it over.
curl -sf -X POST -d '{"messageId":"gift-1","zuvizUvov":10}' "$admin/users/$userId/admin-message" > /dev/null \
  || fail "the gift was refused"
zuviz() { "$tool" partitions "$work/data" | sed -n '/^partition Inventory:/,/^partition Statistics:/p' \
  | grep -A1 -m1 'Name is: zuvizUvov$' | tail -1 | sed 's/.*: //'; }
before=$(zuviz)
run third 'wait 30\ntap SyncDownAccept\nwait 40\n'
texts=$(sed -n 's/.*\[SyncDownContext\] \(.*\)$/\1/p' "$work/third.log" | tr '\n' '|')
[ "$texts" = "Initializing Sync...|Shuting down services...|Syncing DB...|Restoring DB...|Rebooting Game...|" ] \
  || fail "sync-down texts: $texts"
scenes=$(grep -o 'Scene loaded: .*' "$work/third.log" | tr '\n' ',')
[[ "$scenes" == *"syncDown,Scene loaded: boot,Scene loaded: tower,"* ]] || fail "scenes: $scenes"
after=$(zuviz)
[ "$after" = $((before + 10)) ] || fail "ZuvizUvov before $before, after $after"
! grep -q 'Registering new User' "$work/third.log" || fail "the sync-down registered again"
echo "1 passed, 0 failed"
