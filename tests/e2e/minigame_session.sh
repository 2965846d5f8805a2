#!/usr/bin/env bash
# A mini-game visit, headless, from a fresh install: enter from the tower, play a round seeded so
# that its codes are known (three codes solved, then a wrong tap once the time is up), take the
# score, leave, watch the (fake) video and take its reward. The log holds one round and one video,
# the partitions and the report show the energy spent and the microchips earned; a warp of two
# hours refills the energy. Screenshots of the board mid-round and of the score screen are kept
# when SHOTS names a folder.
source "$(dirname "$0")/prelude.sh"
game=$1
tool=$2
shots=${3:-}
cd "$work"

# With --seed 7 the first round's board shows moon ring star diamond / cross triangle hexagon
# circle, and its codes are, by board place: 6 4 2 1, then 7 4 2 6, then 7 6 0 3.
cat > visit.txt <<'SCRIPT'
wait 1
tap DSGVOAcceptAll
wait 2
tap MiniGameButton
wait 3
tap SymbolMatchPlay
wait 0.6
tap SymbolMatchBoard6
tap SymbolMatchBoard4
tap SymbolMatchBoard2
tap SymbolMatchBoard1
wait 2.2
tap SymbolMatchBoard7
tap SymbolMatchBoard4
screenshot board.png
tap SymbolMatchBoard2
tap SymbolMatchBoard6
wait 2.2
tap SymbolMatchBoard7
tap SymbolMatchBoard6
tap SymbolMatchBoard0
tap SymbolMatchBoard3
wait 60
tap SymbolMatchBoard0
wait 3
screenshot score.png
tap SymbolMatchScoreTake
wait 1
tap SymbolMatchContinueLeave
wait 1
tap SymbolMatchOfferWatch
wait 1
tap SymbolMatchRewardTake
wait 3
quit
SCRIPT

"$game" --headless --seed 7 --fake-videos --data-dir data --script visit.txt --report report.json \
  > log.txt 2>&1 || fail "visit: $(tail -n 5 log.txt)"

[ "$(grep -c 'Applied PlayMiniGameTransaction' log.txt)" = 1 ] || fail "rounds: $(grep MiniGame log.txt)"
[ "$(grep -c 'Applied WatchVideoMiniGameTransaction' log.txt)" = 1 ] || fail "videos: $(grep MiniGame log.txt)"
grep -q 'Round finished: score 300, bonus 90, 4 microchips' log.txt \
  || fail "the round: $(grep 'Round finished' log.txt)"
grep -q '"scene": "tower"' report.json || fail "not back in the tower: $(cat report.json)"
grep -q '"microchips": 6' report.json || fail "4 from the round and 2 from the video: $(cat report.json)"
grep -q '"energy": 4' report.json || fail "one energy spent of five: $(cat report.json)"

"$tool" log data/transaction_v6.dat > entries.txt || fail "log: $(tail -n 3 entries.txt)"
[ "$(grep -c 'transactionName: PlayMiniGame$' entries.txt)" = 1 ] || fail "logged rounds: $(grep MiniGame entries.txt)"
[ "$(grep -c 'transactionName: WatchVideoMiniGame$' entries.txt)" = 1 ] || fail "logged videos"

# Two hours later the energy has refilled to the cap. The autosave writes on a worker and may
# still lag behind the log when a run quits, so the partitions are read after this second run,
# which replays the log and idles through two autosaves first.
printf 'wait 1\npause\nwarp 7200\nresume\nwait 25\nquit\n' > later.txt
"$game" --headless --data-dir data --script later.txt --report later.json > later-log.txt 2>&1 \
  || fail "later: $(tail -n 5 later-log.txt)"
grep -q '"energy": 5' later.json || fail "no refill after the warp: $(cat later.json)"
grep -q '"microchips": 6' later.json || fail "microchips after the warp: $(cat later.json)"

# The stored inventory: 6 microchips, and 4 energy as of the round's start (the refill is worked
# out from that time, not stored).
"$tool" partitions data > partitions.txt || fail "partitions: $(tail -n 3 partitions.txt)"
grep -A1 'Name is: microChips' partitions.txt | grep -q 'Int32_8: 6' \
  || fail "stored microchips: $(grep -A1 'Name is: microChips' partitions.txt)"
grep -A1 'Name is: energyValue' partitions.txt | grep -q 'Single: 4$' \
  || fail "stored energy: $(grep -A1 'Name is: energyValue' partitions.txt)"

if [ -n "$shots" ]; then
  mkdir -p "$shots"
  cp board.png score.png "$shots/"
fi
echo "microchips 6, energy 4 then 5: 1 passed, 0 failed"
