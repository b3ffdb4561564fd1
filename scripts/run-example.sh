#!/usr/bin/env bash
# Builds the Release configuration and runs the example program (the main job).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DORX_BUILD_TESTS=OFF -DORX_BUILD_BENCH=ON >/dev/null
cmake --build "$root/build/release" -j "$(nproc)" >/dev/null
"$root/build/release/examples/orx_example" "$root/examples"
