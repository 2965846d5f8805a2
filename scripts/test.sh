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
