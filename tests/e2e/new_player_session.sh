# A new player's first five minutes as a game script, sourced by tests/e2e/new_player.sh and
# scripts/screenshots.sh: only taps on what the screens show, from a fresh install to a tower of
# four floors. `new_player_session DIR` prints the script; it takes a screenshot into DIR at each
# step (fresh, upgraded, floor-screen, new-ship, crew-list, choice, seated, floor-2, floor-3,
# reward, floor-4) and ends without quitting, so that a caller can play on.

# The time away, in seconds: the game sleeps between the away and reward screenshots.
new_player_away=28800

# One round of ships without a pilot: tap the ships, wait for their delivery, then the taps.
new_player_round() {
  local ships=$1
  shift
  for ship in $ships; do echo "tap $ship"; done
  echo "wait 8.2"
  for button in "$@"; do echo "tap $button"; done
}

new_player_session() {
  local shots=$1 r
  echo "wait 1"
  echo "tap DSGVOAcceptAll"
  echo "wait 2"
  echo "screenshot $shots/fresh.png"
  # Every delivery buys the next level while it is affordable: level 10 after 11 rounds.
  for r in $(seq 1 11); do new_player_round ship_1_0 FloorUpgrade_1; done
  echo "screenshot $shots/upgraded.png"
  # Two more rounds save the second ship's price.
  for r in $(seq 1 2); do new_player_round ship_1_0; done
  echo "tap FloorHangar_1"
  echo "wait 0.5"
  echo "screenshot $shots/floor-screen.png"
  echo "tap BuyShip_1"
  echo "wait 0.5"
  echo "screenshot $shots/new-ship.png"
  echo "tap NewShipOk"
  echo "wait 0.5"
  echo "tap FloorScreenClose"
  echo "wait 0.5"
  new_player_round "ship_1_0 ship_1_1"
  # A pilot for ship 0: its first seat, a hire, the first candidate.
  echo "tap FloorHangar_1"
  echo "wait 0.5"
  echo "tap CrewSeat_0_0"
  echo "wait 0.5"
  echo "screenshot $shots/crew-list.png"
  echo "tap CrewHire"
  echo "wait 3"
  echo "screenshot $shots/choice.png"
  echo "tap CrewAcceptA"
  echo "wait 0.5"
  echo "tap CrewListClose"
  echo "wait 0.5"
  echo "screenshot $shots/seated.png"
  echo "tap FloorScreenClose"
  echo "wait 0.5"
  for r in $(seq 1 8); do new_player_round ship_1_1 FloorUpgrade_1; done
  for r in $(seq 1 3); do new_player_round ship_1_1; done
  echo "tap ConstructionClaim_2"
  echo "wait 1"
  echo "screenshot $shots/floor-2.png"
  # Eight rounds of the three ships save floor 3's 5000 credits.
  for r in $(seq 1 8); do new_player_round "ship_1_1 ship_2_0"; done
  echo "tap ConstructionClaim_3"
  echo "wait 1"
  echo "screenshot $shots/floor-3.png"
  echo "pause"
  echo "warp $new_player_away"
  echo "resume"
  echo "wait 2"
  echo "screenshot $shots/reward.png"
  echo "tap IdleRewardTake"
  echo "wait 2"
  # Floor 4's 50000 credits come with the reward.
  echo "tap ConstructionClaim_4"
  echo "wait 1"
  echo "screenshot $shots/floor-4.png"
}
