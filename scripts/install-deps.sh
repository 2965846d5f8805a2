#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need. Idempotent: quiet and quick
# when everything is already there.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  libssl-dev openssl libboost-dev nlohmann-json3-dev libfmt-dev libsqlite3-dev
  libmsgpack-cxx-dev  # the peer of the serializer benchmark
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev fonts-dejavu-core
  xvfb xauth  # the window test runs the game under xvfb-run
)

# Node.js with npm runs the independent WebSocket peer of the connection tests. Either may come
# from another source than Debian (NodeSource's nodejs brings its own npm), so the commands count.
command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
