#!/usr/bin/env bash
# A fresh headless run stores its first start, its device identifier and the first tower; a second
# run on the same data creates neither record again and counts its own session.
source "$(dirname "$0")/prelude.sh"
game=$1
tool=$2

source "$(dirname "$0")/independent_reader.sh"

# The value line under "Name is: FIELD" in a dump, trimmed; the first such field.
field() { grep -A1 -m1 "Name is: $1\$" | tail -1 | sed 's/^ *//'; }

# A run at wall-clock pace, ended by SIGTERM after the first 10-second autosave. (On the virtual
# clock 25 s pass in a fraction of a second, before the log's worker has written its entries,
# and the autosave rightly waits for those; the log alone would then hold the run.)
play_until_autosave() {
  "$game" --headless --data-dir "$work/data" > "$1" 2>&1 &
  local pid=$!
  sleep 13
  kill -TERM "$pid"
  wait "$pid" || fail "run ended with exit code $?"
}

play_until_autosave "$work/first.txt"
"$tool" partitions "$work/data" > "$work/partitions1.txt" || fail "partitions: $(cat "$work/partitions1.txt")"
sed -n '/^partition Statistics:/,$p' "$work/partitions1.txt" > "$work/statistics1.txt"
sed -n '/^partition Towers:/,/^partition Inventory:/p' "$work/partitions1.txt" > "$work/towers1.txt"

[[ "$(field firstStart < "$work/statistics1.txt")" =~ ^DateTime:\ 2[0-9]{3}- ]] \
  || fail "firstStart: $(field firstStart < "$work/statistics1.txt")"
[[ "$(field installVersion < "$work/statistics1.txt")" =~ ^String_8:\ [0-9]+\.[0-9]+\.[0-9]+$ ]] \
  || fail "installVersion: $(field installVersion < "$work/statistics1.txt")"
[ "$(field platform < "$work/statistics1.txt")" = "String_8: LinuxPlayer" ] \
  || fail "platform: $(field platform < "$work/statistics1.txt")"
vkid=$(field vkid < "$work/statistics1.txt")
[[ "$vkid" =~ ^String_8:\ VK_[0-9a-f]{32}$ ]] || fail "vkid: $vkid"
[ "$(field count < "$work/statistics1.txt")" = "Int32_8: 1" ] || fail "first session count"

grep -q 'String_8: Tower_01' "$work/towers1.txt" || fail "no Tower_01: $(cat "$work/towers1.txt")"
[ "$(field isClaimed < "$work/towers1.txt")" = "Bool_true: true" ] || fail "floor 1 not claimed"
[ "$(field floorId < "$work/towers1.txt")" = "Int32_8: 1" ] || fail "first floor id"
[ "$(field level < "$work/towers1.txt")" = "Int32_8: 1" ] || fail "floor 1 level"

# Both copies of every partition and every log entry check out in a reader of our own making.
for copy in "$work"/data/{Towers,Inventory,Statistics}_v6_{A,B}.dat; do
  check_copy "$copy" || fail "independent reader: $copy"
done
entries=$(count_log_entries "$work/data/transaction_v6.dat") || fail "independent reader: $entries"
# The server confirms what the autosave holds and those entries leave the log; the session's end
# at the quit is always among those left.
[ "$entries" -ge 1 ] || fail "independent reader found $entries log entries"

play_until_autosave "$work/second.txt"
! grep -q 'Applied InitGameTransaction' "$work/second.txt" || fail "second first start"
! grep -q 'Applied VarnokIdTransaction' "$work/second.txt" || fail "second device identifier"
"$tool" log "$work/data/transaction_v6.dat" > "$work/log.txt" || fail "log: $(cat "$work/log.txt")"
# Each is in the log until the server confirms it, never twice.
[ "$(grep -c 'transactionName: InitGame$' "$work/log.txt")" -le 1 ] || fail "InitGame entries"
[ "$(grep -c 'transactionName: VarnokId$' "$work/log.txt")" -le 1 ] || fail "VarnokId entries"
"$tool" partitions "$work/data" > "$work/partitions2.txt"
sed -n '/^partition Statistics:/,$p' "$work/partitions2.txt" > "$work/statistics2.txt"
[ "$(field count < "$work/statistics2.txt")" = "Int32_8: 2" ] || fail "second session count"
[ "$(field vkid < "$work/statistics2.txt")" = "$vkid" ] || fail "the device identifier changed"
# A damaged copy A is passed over for copy B, as the game does.
head -c 20 "$work/data/Statistics_v6_A.dat" > "$work/cut" && mv "$work/cut" "$work/data/Statistics_v6_A.dat"
"$tool" partitions "$work/data" > "$work/partitions3.txt"
grep -q '^partition Statistics: copy B, version ' "$work/partitions3.txt" \
  || fail "damaged copy A: $(grep '^partition' "$work/partitions3.txt")"
echo "1 passed, 0 failed"
