#!/usr/bin/env bash
# Builds and runs the whole test suite under ASan/UBSan/LSan, builds the
# Release configuration (benchmarks, example) and runs its package tests (a
# consumer built against an installed copy and one adding the sources as a
# subfolder), and runs each fuzz target briefly. The configurations are the
# presets of CMakePresets.json; ORX_JOBS caps build and test parallelism.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
jobs="${ORX_JOBS:-$(nproc)}"
export ORX_JOBS="$jobs"  # also read by the package tests' nested builds
cd "$root"

cmake --preset asan
cmake --build --preset asan -j "$jobs"

cmake --preset release
cmake --build --preset release -j "$jobs"

if [ -f "$root/fuzz/CMakeLists.txt" ]; then
  cmake --preset fuzz
  cmake --build --preset fuzz -j "$jobs"
  "$root/scripts/run-fuzzers.sh" "$root/build/fuzz" 5
fi

ctest --preset asan -j "$jobs"
ctest --preset release -j "$jobs"
