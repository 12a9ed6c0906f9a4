#!/usr/bin/env bash
# Builds everything and runs every test: a warning-free build with the plug-in formats, the
# tests that load them as a host would and the benchmarks; then the tests again under
# AddressSanitizer with UndefinedBehaviorSanitizer, and the threaded tests under ThreadSanitizer.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

"$root/scripts/install-deps.sh"

echo "== Build and test"
configure_and_build test all -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVTOLM_WERROR=ON
ctest --test-dir "$root/build/test" --output-on-failure -j "$jobs"

echo "== Benchmarks"
"$root/build/test/bench/qvtolm_bench" --benchmark_min_time=0.05 --benchmark_color=false

echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
configure_and_build asan qvtolm_all_tests -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVTOLM_WERROR=ON \
    -DQVTOLM_SANITIZE="address;undefined" -DQVTOLM_HOST_TESTS=OFF -DQVTOLM_BENCHMARKS=OFF
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ctest --test-dir "$root/build/asan" --output-on-failure -j "$jobs"

echo "== ThreadSanitizer"
configure_and_build tsan qvtolm_all_tests -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVTOLM_WERROR=ON \
    -DQVTOLM_SANITIZE=thread -DQVTOLM_HOST_TESTS=OFF -DQVTOLM_BENCHMARKS=OFF
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
    ctest --test-dir "$root/build/tsan" --output-on-failure -j "$jobs" -L threads --no-tests=ignore

echo "All tests passed."
