#!/usr/bin/env bash
# scripts/screenshots.sh OUTDIR: the screens a player sees, as PNG files to look at, headless in
# OUTDIR/headless and, when xvfb-run is there, from the window under a virtual display in
# OUTDIR/window: a fresh tower, its floor screen, the map and the game menu; a tower of five
# floors played up by a new player's first minutes, with ships in flight, its floor screen with
# bought and crewed ships, the map and the level-up screen; and in OUTDIR/headless/steps the
# new player's steps. Uses the release build (another with VARNOK_BUILD=DIR) and a reference
# server of its own on a free loopback port.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VARNOK_BUILD:-$root/build/release}

if [ -z "${VARNOK_SCREENSHOTS_GAME:-}" ]; then
  [ $# -eq 1 ] || { echo "usage: scripts/screenshots.sh OUTDIR"; exit 2; }
  mkdir -p "$1"
  out=$(cd "$1" && pwd)
  # The game runs through the e2e tests' server wrapper, which calls this script again with it.
  VARNOK_SCREENSHOTS_GAME=1 exec bash "$root/tests/e2e/with_server.sh" \
    "$build/apps/server/varnok-server" "$build/apps/game/varnok-tower" "$0" "$out"
fi
game=$1
out=$2
source "$root/tests/e2e/new_player_session.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out/headless/steps"

# The screens of a tower: the tower after 1.5 s of ships in flight, a floor screen, the map and
# what the level button opens (the game menu, or the level-up screen while a reward waits).
screens() {
  local shots=$1 name=$2 level=$3
  shift 3
  for ship in "$@"; do echo "tap $ship"; done
  echo "wait 1.5"
  echo "screenshot $shots/$name-tower.png"
  echo "wait 1"
  echo "tap FloorHangar_1"
  echo "wait 1"
  echo "screenshot $shots/$name-floor-screen.png"
  echo "back"
  echo "wait 1"
  echo "tap BottomBarMap"
  echo "wait 1"
  echo "screenshot $shots/$name-map.png"
  echo "back"
  echo "wait 1"
  echo "tap TopBarLevel"
  echo "wait 1"
  echo "screenshot $shots/$name-$level.png"
  echo "back"
  echo "wait 1"
  echo "quit"
}
fresh() {
  echo "wait 2"
  echo "tap DSGVOAcceptAll"
  echo "wait 3"
  screens "$1" fresh menu
}
# The new player's tower with floor 5 bought too (scrolled up to the construction floor and back)
# and every ship sent out.
tall() {
  echo "drag FloorUpgrade_3 0 600"
  echo "wait 0.5"
  echo "tap ConstructionClaim_5"
  echo "wait 1"
  echo "tap ship_5_0"
  echo "tap ship_4_0"
  echo "drag FloorUpgrade_4 0 -600"
  echo "wait 0.5"
  screens "$1" tall level-up ship_3_0 ship_2_0 ship_1_1
}

run() {
  local name=$1
  shift
  "$game" --data-dir "$work/$name" "$@" > "$work/$name.log" 2>&1 \
    || { echo "$name: $(tail -n 5 "$work/$name.log")"; exit 1; }
}
fresh "$out/headless" > "$work/fresh.txt"
run fresh-headless --headless --script "$work/fresh.txt"
{ new_player_session "$out/headless/steps"; tall "$out/headless"; } > "$work/tall.txt"
run tall-headless --headless --script "$work/tall.txt"

if command -v xvfb-run > /dev/null; then
  mkdir -p "$out/window"
  fresh "$out/window" > "$work/fresh-window.txt"
  # The window opens the tall tower where the headless run built it, minus floor 5, which it buys.
  { new_player_session "$work/unused"; echo "quit"; } > "$work/build.txt"
  mkdir "$work/unused"
  run tall-window --headless --script "$work/build.txt"
  { echo "wait 2"; tall "$out/window"; } > "$work/tall-window.txt"
  for name in fresh tall; do
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
      "$game" --data-dir "$work/$name-window" --script "$work/$name-window.txt" \
      > "$work/$name-window-play.log" 2>&1 \
      || { echo "window $name: $(tail -n 5 "$work/$name-window-play.log")"; exit 1; }
  done
else
  echo "xvfb-run is missing (Debian packages xvfb and xauth): no window screenshots"
fi
find "$out" -name '*.png' | sort
