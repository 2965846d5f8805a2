#!/usr/bin/env bash
# Configures and builds one flavour: release (RelWithDebInfo, build/release) or asan
# (AddressSanitizer + UndefinedBehaviorSanitizer, build/asan). Extra arguments go to the build.
set -euo pipefail
cd "$(dirname "$0")/.."

flavour=${1:-release}
shift || true
case "$flavour" in
  release) type=RelWithDebInfo ;;
  asan)    type=Asan ;;
  *) echo "unknown flavour: $flavour (release or asan)" >&2; exit 2 ;;
esac

dir=build/$flavour
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" >/dev/null
fi
cmake --build "$dir" "$@"
