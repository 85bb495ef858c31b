#!/usr/bin/env bash
# Builds the game and starts it with its shipped data.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPT_BUILD_TESTS=OFF
cmake --build build/release -j "$(nproc)"
if [ ! -x "build/release/bin/Plyvane Tarnholt" ]; then
  echo "The game program is not built yet: the libraries built, the program comes later."
  exit 0
fi
cd Data
exec "../build/release/bin/Plyvane Tarnholt" "$@"
