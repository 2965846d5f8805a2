#!/usr/bin/env bash
# Builds every fuzz target and runs them all side by side for SECONDS (default 600), each on its
# own corpus folder with its dictionary and seeds; prints per target the executions, executions a
# second (and per second of processor time it got) and peak memory at the first status line and at
# the end, and any finding.
#
#   fuzz/run-all.sh [SECONDS]
#
# Build folder: $VARNOK_FUZZ_BUILD (default build/fuzz). Corpora: corpus-NAME in it; logs:
# run-NAME.log in it; findings: findings-NAME/ in it.
set -euo pipefail

seconds=${1:-600}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VARNOK_FUZZ_BUILD:-$root/build/fuzz}
targets=(serialization_reader content_loader messaging_framings gamedb_checked_file
         gamedb_log_reader statemachine_blobs settings_device_files)

if [[ ! -f $build/build.ninja ]]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DVARNOK_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

# The content seeds: each shipped file that an input may replace, behind its selector byte and
# without the layout's white space (a shipped tower is longer than the inputs' limit).
content_seeds=$build/seeds-content
mkdir -p "$content_seeds"
i=0
for f in tower_list global player_levels application_links towers/Tower_01 \
    floors/Tower_01_Floor_01 ships/Ship_01; do
  { printf "\\$(printf %03o $i)"
    python3 -c 'import json, sys; print(json.dumps(json.load(sys.stdin), separators=(",", ":")))' \
      < "$root/content/balancing/$f.json"; } > "$content_seeds/seed$i"
  i=$((i + 1))
done

run() {
  local name=$1 binary=$2
  shift 2
  mkdir -p "$build/corpus-$name" "$build/findings-$name"
  # The processor time it got (user and system seconds), since a loaded machine shares the cores.
  ( TIMEFORMAT='%U %S'
    time "$build/fuzz/$binary" -max_total_time="$seconds" -rss_limit_mb=2048 \
      -malloc_limit_mb=256 -print_final_stats=1 -artifact_prefix="$build/findings-$name/" \
      "$build/corpus-$name" "$@" > "$build/run-$name.log" 2>&1 < /dev/null
  ) 2> "$build/cpu-$name.txt" &
}
# libFuzzer writes new inputs into the first folder it is given: the corpus comes before any seeds.
run serialization serialization/fuzz_serialization_reader \
  -dict="$root/fuzz/serialization/reader.dict" -max_len=16384
run content content/fuzz_content_loader -max_len=8192 "$content_seeds"
run messaging messaging/fuzz_messaging_framings -dict="$root/fuzz/messaging/framings.dict" \
  -max_len=16384 "$root/fuzz/messaging/seeds"
run gamedb-checked gamedb/fuzz_gamedb_checked_file -dict="$root/fuzz/serialization/reader.dict" \
  -max_len=4096
run gamedb-log gamedb/fuzz_gamedb_log_reader -dict="$root/fuzz/serialization/reader.dict" \
  -max_len=8192
run statemachine statemachine/fuzz_statemachine_blobs -max_len=4096
run settings settings/fuzz_settings_device_files -max_len=64
wait || true

printf '%-15s %12s %9s %9s %8s %9s %8s  %s\n' target runs exec/s cpu_e/s rss_mb start_e/s \
  start_mb result
for log in "$build"/run-*.log; do
  name=${log##*/run-}
  name=${name%.log}
  stat() { sed -n "s/^stat::$1: *//p" "$log" | tail -1; }
  first=$(grep -m1 -E '^#[0-9]+.*exec/s: [1-9]' "$log" || true)
  start_rate=$(sed -n 's/.*exec\/s: \([0-9]*\).*/\1/p' <<< "$first")
  start_rss=$(sed -n 's/.*rss: \([0-9]*\)Mb.*/\1/p' <<< "$first")
  findings=$(ls "$build/findings-$name" | wc -l)
  result=clean
  if grep -q -E '^==[0-9]+==ERROR|^SUMMARY|deadly signal' "$log" || ((findings > 0)); then
    result="FINDING ($findings file(s) in findings-$name)"
  fi
  runs=$(stat number_of_executed_units)
  cpu_rate=$(awk -v runs="${runs:-0}" '{ cpu = $1 + $2 } END { if (cpu > 0) printf "%d", runs / cpu }' \
    "$build/cpu-$name.txt" 2> /dev/null || true)
  printf '%-15s %12s %9s %9s %8s %9s %8s  %s\n' "$name" "$runs" "$(stat average_exec_per_sec)" \
    "${cpu_rate:--}" "$(stat peak_rss_mb)" "${start_rate:--}" "${start_rss:--}" "$result"
done
