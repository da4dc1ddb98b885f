#!/usr/bin/env bash
# Configures and builds everything (plug-in formats, command-line tool, tests,
# benchmarks) into build/. Uses ccache when present.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BRUX_BUILD_DIR:-build}"
JOBS="${BRUX_JOBS:-$(nproc)}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD_DIR" -j"$JOBS"
