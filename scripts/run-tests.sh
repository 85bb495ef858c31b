#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer and runs them,
# then runs the threaded tests again under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

# PT_JOBS limits the build and test jobs on a shared machine; all processors by default.
jobs=${PT_JOBS:-$(nproc)}
# Each test carries the leak suppressions of Tests/Support/lsan.supp; ctest's listing of the test
# programs, which loads the same libraries, needs them as well.
export LSAN_OPTIONS="suppressions=$PWD/Tests/Support/lsan.supp"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPT_SANITIZE=ON -DPT_BUILD_TESTS=ON
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs" --timeout 600 -LE tsan

# The threaded test programs run again under ThreadSanitizer (that build holds only them).
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPT_TSAN=ON -DPT_BUILD_TESTS=ON
cmake --build build/tsan -j "$jobs"
ctest --test-dir build/tsan --output-on-failure -j "$jobs" --timeout 600 -L tsan --no-tests=ignore
