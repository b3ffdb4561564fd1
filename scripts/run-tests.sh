#!/usr/bin/env bash
# Builds and runs the whole test suite under ASan/UBSan/LSan, builds the
# Release configuration (benchmarks), and runs each fuzz target briefly.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
jobs="${ORX_JOBS:-$(nproc)}"

cmake -S "$root" -B "$root/build/asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORX_SANITIZE=ON
cmake --build "$root/build/asan" -j "$jobs"

cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DORX_BUILD_TESTS=OFF -DORX_BUILD_BENCH=ON
cmake --build "$root/build/release" -j "$jobs"

if [ -f "$root/fuzz/CMakeLists.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$root/build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DORX_BUILD_TESTS=OFF -DORX_BUILD_FUZZ=ON
  cmake --build "$root/build/fuzz" -j "$jobs"
  "$root/scripts/run-fuzzers.sh" "$root/build/fuzz" 5
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$root/build/asan"
ctest --output-on-failure -j "$jobs" --timeout 600
