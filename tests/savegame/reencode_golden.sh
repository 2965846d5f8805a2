#!/usr/bin/env bash
# Hand-assembled partitions and transactions read back through varnok-save reencode and come out
# byte for byte as they went in; a name the game does not register is refused.
set -euo pipefail
tool=$1
golden=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

for pair in Statistics:statistics Inventory:inventory SessionEnd:session_end \
            AppsFlyerId:apps_flyer_id AdminMessage:admin_message; do
  name=${pair%%:*}
  file=${pair#*:}
  bash "$golden/hex_to_bin.sh" "$golden/$file.hex" "$work/$file.bin"
  "$tool" reencode "$name" "$work/$file.bin" "$work/$file.out" || fail "$name does not reencode"
  cmp "$work/$file.bin" "$work/$file.out" || fail "$name changed on the way through"
done

set +e
"$tool" reencode NoSuchThing "$work/statistics.bin" "$work/none.out" 2> "$work/err.txt"
code=$?
set -e
[ "$code" = 1 ] || fail "unknown name exit code $code"
grep -q 'no partition or transaction is registered as NoSuchThing' "$work/err.txt" \
  || fail "unknown name message: $(cat "$work/err.txt")"
echo "1 passed, 0 failed"
