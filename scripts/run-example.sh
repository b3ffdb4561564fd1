#!/usr/bin/env bash
# Builds the Release configuration and runs the example program (the main
# job) on examples/data. The build is quiet; when it fails, its output is
# shown. ORX_JOBS caps build parallelism.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
jobs="${ORX_JOBS:-$(nproc)}"
cd "$root"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! { cmake --preset release && cmake --build --preset release -j "$jobs"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "run-example.sh: the build failed" >&2
  exit 1
fi
"$root/build/release/examples/orx_example" "$root/examples/data"
