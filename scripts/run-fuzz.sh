#!/usr/bin/env bash
# Fuzzes the model and animation readers with libFuzzer (clang-14) under AddressSanitizer and
# UndefinedBehaviorSanitizer, seeded with files of the model writer.
#   scripts/run-fuzz.sh [seconds]     (60 by default; PT_JOBS sets the build's job count)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${PT_JOBS:-$(nproc)}
bash scripts/install-deps.sh

build=build/fuzz
cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-14 \
  -DCMAKE_CXX_COMPILER=clang++-14 -DPT_SANITIZE=ON -DPT_BUILD_FUZZ=ON -DPT_BUILD_TESTS=OFF > /dev/null
cmake --build $build -j "$jobs" --target ModelReaderFuzz model-writer

# Seeds: models and animation files of both variants. The corpus grows from run to run.
corpus=$build/corpus
mkdir -p $corpus
writer=$build/bin/model-writer
$writer box $corpus/box-2mpd.bin --variant 2mpd
$writer box $corpus/box-ayam.bin --size 2 1 0.5
$writer limb $corpus/limb-2mpd.bin --segments 3 --clips 2 --variant 2mpd
$writer limb $corpus/limb-ayam.bin --segments 2 --clips 1
$writer clips $corpus/clips.bin --segments 3 --clips 2

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The readers' reports of broken input go to a closed standard error; sanitizer reports do not.
mkdir -p $build/crashes
$build/bin/ModelReaderFuzz -max_total_time="$seconds" -close_fd_mask=2 -max_len=4096 -timeout=10 \
  -artifact_prefix=$build/crashes/ -print_final_stats=1 $corpus
