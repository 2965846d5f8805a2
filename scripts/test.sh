#!/usr/bin/env bash
# Builds everything twice, plain and with the sanitizers, and runs every test in both builds.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)
for flavour in release asan; do
  echo "== $flavour build"
  scripts/build.sh "$flavour" -j "$jobs"
  echo "== $flavour tests"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "build/$flavour" --output-on-failure -j "$jobs"
done

# A machine without SDL and without the test libraries builds the rules, the database, the
# messaging and the programs that need no window: build that configuration too, so it stays true.
echo "== build without SDL and tests"
if [ ! -f build/no-sdl/build.ninja ]; then
  cmake -S . -B build/no-sdl -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOK_WITH_SDL=OFF \
        -DVARNOK_BUILD_TESTS=OFF >/dev/null
fi
cmake --build build/no-sdl -j "$jobs"

# The README's other command, as a fresh machine without a display runs it.
echo "== game command"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
rm -f build/last-run.json
env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$data" scripts/run-game.sh > build/last-run.log 2>&1 ||
  { tail -20 build/last-run.log; exit 1; }
grep -q '"lifecycleState": "Tower"' build/last-run.json ||
  { echo "the game did not reach the tower"; tail -20 build/last-run.log; exit 1; }
echo "the game reached the tower (log: build/last-run.log)"
