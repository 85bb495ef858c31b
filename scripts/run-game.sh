#!/usr/bin/env bash
# Builds the game and starts it with its shipped data; arguments go to the game
# (for example -nomenu -l LevelA).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPT_BUILD_TESTS=OFF
cmake --build build/release -j "$(nproc)"
cd Data
exec "../build/release/bin/Plyvane Tarnholt" "$@"
