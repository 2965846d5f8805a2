#!/usr/bin/env bash
# The bottom bar's screens, headless, with the items profile laid over the shipped content (its
# first two level rewards are two Boost_x2_1h and one Honey_1h): the player earns two levels,
# takes both rewards, opens the inventory from the bottom bar, uses a boost item there (the boost
# starts and one item is left), reopens it from the boost floor and uses the credit pack (it pays
# an hour of the income of all towers at once), then opens the double-income screen and closes
# it; then it opens the shop from the inventory, buys boost items (the profile sells them for 0),
# keeps them, buys instant credits, is told the microchips it lacks for a credit pack, and finds the
# bought items in the inventory. The report's credits hold the payout and the instant credits, each
# purchase and use is booked once, and the double-income screen grants nothing.
source "$(dirname "$0")/prelude.sh"
game=$1
tool=$2
content=$3
profile=$4
shots=${5:-}
source "$(dirname "$0")/ledger.sh"
cd "$work"

cp -r "$content" content
cp -r "$profile"/. content

{
  echo "wait 1"
  echo "tap DSGVOAcceptAll"
  echo "wait 2"
  for round in $(seq 1 15); do
    echo "tap ship_1_0"
    echo "wait 8.2"
    echo "tap FloorUpgrade_1"
  done
  echo "tap TopBarLevel"
  echo "wait 1"
  echo "tap LevelUpTake"
  echo "wait 0.5"
  echo "tap LevelUpTake"
  echo "wait 1"
  echo "tap BottomBarInventory"
  echo "wait 1"
  echo "ids inventory-ids.txt"
  echo "screenshot inventory.png"
  echo "tap InventoryUse_Boost_x2_1h"
  echo "wait 1"
  echo "screenshot confirm.png"
  echo "tap ItemUseConfirm"
  echo "wait 1"
  echo "screenshot inventory-boost.png"
  echo "back"
  echo "wait 1"
  echo "tap BoostFloorButton"
  echo "wait 1"
  echo "tap InventoryUse_Honey_1h"
  echo "wait 1"
  echo "screenshot confirm-credits.png"
  echo "tap ItemUseConfirm"
  echo "wait 2"
  echo "tap BottomBarDoubleIncome"
  echo "wait 1"
  echo "ids double-income-ids.txt"
  echo "screenshot double-income.png"
  echo "tap DoubleIncomeClose"
  echo "wait 1"
  echo "tap BottomBarInventory"
  echo "wait 1"
  echo "tap InventoryShop"
  echo "wait 1"
  echo "ids shop-ids.txt"
  echo "screenshot shop.png"
  echo "tap ShopBuy_Boost_x10_2h"
  echo "wait 1"
  echo "screenshot shop-confirm.png"
  echo "tap ShopDialogConfirm"
  echo "wait 1"
  echo "screenshot shop-use.png"
  echo "tap ShopDialogClose"
  echo "wait 1"
  echo "tap ShopBuyCredits_0"
  echo "wait 1"
  echo "tap ShopDialogConfirm"
  echo "wait 1"
  echo "tap ShopBuy_Honey_3h"
  echo "wait 1"
  echo "screenshot shop-missing.png"
  echo "tap ShopDialogClose"
  echo "wait 1"
  echo "tap ShopClose"
  echo "wait 1"
  echo "ids inventory-after-ids.txt"
  echo "back"
  echo "wait 1"
  echo "quit"
} > session.txt

status=0
"$game" --headless --data-dir data --content-dir content --script session.txt --report report.json > log.txt 2>&1 \
  || status=$?
# A fifth argument keeps the screenshots, the id lists and the log there, to look at.
if [ -n "$shots" ]; then cp ./*.png ./*.txt "$shots"/ 2>/dev/null || true; fi
[ "$status" = 0 ] || fail "session: $(tail -n 5 log.txt)"

grep -q $'^InventoryUse_Boost_x2_1h\t.*\tvisible\tenabled$' inventory-ids.txt \
  || fail "no use button for the boost item: $(cat inventory-ids.txt)"
grep -q $'^InventoryUse_Honey_1h\t.*\tvisible\tenabled$' inventory-ids.txt || fail "no use button for the credit pack"
grep -q $'^DoubleIncomeClose\t' double-income-ids.txt || fail "no double-income screen: $(cat double-income-ids.txt)"
grep -q $'^ShopBuyCredits_0\t.*\tvisible\tenabled$' shop-ids.txt || fail "no instant credits: $(cat shop-ids.txt)"
grep -q $'^ShopBuyCredits_1\t' shop-ids.txt && fail "an entry whose condition fails is offered"
grep -q $'^InventoryUse_Boost_x10_2h\t.*\tvisible\tenabled$' inventory-after-ids.txt \
  || fail "the bought items are not in the inventory: $(cat inventory-after-ids.txt)"
grep -q '\[Items\] Bought Boost_x10_2h for 0 ZuvizUvov$' log.txt || fail "the boost item was not bought"
grep -q '\[Items\] Bought .* credits for 0 ZuvizUvov$' log.txt || fail "the instant credits were not bought"
grep -q 'Bought Honey_3h' log.txt && fail "a credit pack was bought without the microchips"
grep -q '\[Items\] Used Boost_x2_1h$' log.txt || fail "the boost item was not used"
payout=$(sed -n 's/.*\[Items\] Used Honey_1h for \([-0-9.e+]*\) credits$/\1/p' log.txt)
[ -n "$payout" ] || fail "the credit pack was not used"
awk -v p="$payout" 'BEGIN { exit !(p > 0) }' || fail "the credit pack paid $payout"

expected=$(logged_credits log.txt)
reported=$(report_number report.json credits)
same_credits "$expected" "$reported" || fail "credits: the log accounts for $expected, the report says $reported"

# What was booked: one boost started, one credit pack used, one item purchase, one of instant
# credits. The save game read back: the log continues the stored partitions, and the next start
# (files plus the log's newer entries) holds the balance.
for booked in AddGlobalBoost:1 UseInstantCredits:1 PurchaseItem:1 PurchaseInstantCredits:1; do
  count=$(grep -c "\[GameDB\] Applied ${booked%:*}Transaction$" log.txt || true)
  [ "$count" = "${booked#*:}" ] || fail "${booked%:*} booked $count times"
done
"$tool" partitions data > partitions.txt || fail "partitions: $(tail -n 3 partitions.txt)"
"$tool" log data/transaction_v6.dat > log-entries.txt || fail "log: $(tail -n 3 log-entries.txt)"
if [ -n "$shots" ]; then cp partitions.txt log-entries.txt "$shots"/; fi
log_continues_partitions partitions.txt log-entries.txt || fail "the log does not continue the partitions"
"$game" --headless --seconds 1 --data-dir data --content-dir content --report again.json > again-log.txt 2>&1 \
  || fail "second start: $(tail -n 5 again-log.txt)"
again=$(report_number again.json credits)
same_binary32 "$again" "$reported" || fail "the next start holds $again credits, the session ended with $reported"
echo "payout $payout, credits $reported: 1 passed, 0 failed"
