#!/usr/bin/env bash
# The window build's frame time under a virtual X display: a minute with an empty tower (a fresh
# install, one floor) and a minute with a 40-floor tower, in the same run, ships sent out on the
# floors in view. Prints the median and the 99th percentile of each frame's work (without the
# sleep that paces it) and their ratio; the start-up's frames are left out.
# The game needs its reference server, so it runs through the e2e tests' server wrapper:
#   tests/e2e/with_server.sh build/release/apps/server/varnok-server \
#     build/release/apps/game/varnok-tower scripts/window-frame-times.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=$1
seconds=${2:-60}
command -v xvfb-run > /dev/null || { echo "xvfb-run is missing (Debian packages xvfb and xauth)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The shipped content with a tower of 40 floors whose levels cost nothing.
cp -r "$root/content" "$work/tall"
python3 - "$work/tall/balancing" <<'PY'
import json, pathlib, sys
balancing = pathlib.Path(sys.argv[1])
tower_file = balancing / "towers" / "Tower_01.json"
tower = json.loads(tower_file.read_text())
floors = tower["floors"]
last = json.loads((balancing / "floors" / (floors[-1] + ".json")).read_text())
for n in range(len(floors) + 1, 41):
    name = "Tower_01_Floor_%02d" % n
    (balancing / "floors" / (name + ".json")).write_text(json.dumps(last))
    floors.append(name)
tower_file.write_text(json.dumps(tower))
for path in (balancing / "floors").glob("Tower_01_Floor_*.json"):
    floor = json.loads(path.read_text())
    for level in floor["balancing"]:
        level["cost"] = 0
    path.write_text(json.dumps(floor))
PY

{
  echo "wait 1"
  echo "tap DSGVOAcceptAll"
  echo "wait 2"
  # Once the tower outgrows the screen the player scrolls up to the construction floor, which
  # then stays in view.
  for floor in $(seq 2 40); do
    [ "$floor" = 4 ] && echo "drag FloorUpgrade_1 0 1500" && echo "wait 1"
    echo "tap ConstructionClaim_$floor"
    echo "wait 0.2"
  done
  echo "quit"
} > "$work/build.txt"
printf 'wait 1\ntap DSGVOAcceptAll\nwait 2\nquit\n' > "$work/consent.txt"
"$game" --headless --data-dir "$work/empty" --script "$work/consent.txt" > "$work/empty-build.txt" 2>&1
"$game" --headless --data-dir "$work/tall" --content-dir "$work/tall" --script "$work/build.txt" \
  > "$work/tall-build.txt" 2>&1
grep -q 'Claimed floor 40 for' "$work/tall-build.txt" || { echo "the 40-floor tower was not built"; exit 1; }

# A minute of play: the ships of the floors in view are sent out every few seconds.
play() {
  echo "wait 2"
  for round in $(seq 1 $((seconds / 6))); do
    for floor in "$@"; do echo "tap ship_${floor}_0"; done
    echo "wait 6"
  done
  echo "quit"
}
play 1 > "$work/empty.txt"
play 1 2 3 4 > "$work/tall.txt"
measure() {
  local name=$1
  shift
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    "$game" --data-dir "$work/$name" --script "$work/$name.txt" --frame-times "$work/$name.ms" "$@" \
    > "$work/$name-play.txt" 2>&1 || { echo "$name: $(tail -n 3 "$work/$name-play.txt")"; exit 1; }
  # The first 300 frames (the start-up scenes) are left out.
  tail -n +301 "$work/$name.ms" | sort -g | awk -v name="$name" '
    { v[NR] = $1 }
    END {
      p50 = v[int(NR * 0.50) + 1]; p99 = v[int(NR * 0.99) + 1]
      printf "%-6s frames %6d  p50 %7.3f ms  p99 %7.3f ms\n", name, NR, p50, p99
      printf "%s %f %f\n", name, p50, p99 > "/dev/stderr"
    }' 2>> "$work/figures.txt"
}
measure empty
measure tall --content-dir "$work/tall"
awk '{ p50[$1] = $2; p99[$1] = $3 }
     END { printf "40 floors / empty: p50 x%.2f, p99 x%.2f\n", p50["tall"] / p50["empty"], p99["tall"] / p99["empty"] }' \
  "$work/figures.txt"
