#!/usr/bin/env bash
# Configures build/ (once; later runs reuse it) and builds the given CMake
# targets, or everything (plug-in formats, command-line tool, tests,
# benchmarks) when none are given. Uses ccache when present.
#   scripts/build.sh                      everything
#   scripts/build.sh brux BRUX_LV2 ...    only those targets
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BRUX_BUILD_DIR:-build}"
. scripts/ccache-env.sh
JOBS="${BRUX_JOBS:-$(nproc)}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" -j"$JOBS" "${targets[@]}"
