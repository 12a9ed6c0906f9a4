#!/usr/bin/env bash
# Checks the folders' include order, builds everything and runs every test: a warning-free build
# with the plug-in formats, the tests that load them as a host would and the benchmarks; then the
# tests again under AddressSanitizer with UndefinedBehaviorSanitizer, and the threaded tests under
# ThreadSanitizer.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

echo "== Include order"
"$root/scripts/check-includes.sh"

"$root/scripts/install-deps.sh"
mkdir -p "$root/build"

echo "== Formatting"
"$root/scripts/check-format.sh"

sanitizer_build() {
    local name="$1" sanitizers="$2"
    configure_and_build "$name" qvtolm_all_tests -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVTOLM_WERROR=ON \
        -DQVTOLM_SANITIZE="$sanitizers" -DQVTOLM_HOST_TESTS=OFF -DQVTOLM_BENCHMARKS=OFF
}

show_log_on_failure() {
    if ! wait "$1"; then
        echo "The $2 build failed:"
        tail -n 60 "$root/build/$2-build.log"
        exit 1
    fi
}

echo "== Build and test"
configure_and_build test all -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVTOLM_WERROR=ON
ctest --test-dir "$root/build/test" --output-on-failure -j "$jobs"

echo "== Benchmarks"
"$root/build/test/bench/qvtolm_bench" --benchmark_min_time=0.05 --benchmark_color=false

# The two sanitizer builds compile side by side on half the cores each, once the main build is
# done: their instrumented translation units are large, and memory is the limit.
trap 'kill $(jobs -p) 2>/dev/null || true' EXIT
half_jobs=$(( jobs > 1 ? jobs / 2 : 1 ))
BUILD_JOBS=$half_jobs sanitizer_build asan "address;undefined" > "$root/build/asan-build.log" 2>&1 &
asan_pid=$!
BUILD_JOBS=$half_jobs sanitizer_build tsan thread > "$root/build/tsan-build.log" 2>&1 &
tsan_pid=$!

echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
show_log_on_failure "$asan_pid" asan
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ctest --test-dir "$root/build/asan" --output-on-failure -j "$jobs"

echo "== ThreadSanitizer"
show_log_on_failure "$tsan_pid" tsan
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
    ctest --test-dir "$root/build/tsan" --output-on-failure -j "$jobs" -L threads --no-tests=ignore

echo "All tests passed."
