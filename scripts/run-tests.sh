#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
BUILD_DIR="${BRUX_BUILD_DIR:-build}"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"${BRUX_JOBS:-$(nproc)}"
