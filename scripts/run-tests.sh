#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite
# (unit, processor, editor, host rack, command-line and real-host tests), then
#  - the fuzz tests of everything that reads outside input (saved states,
#    MIDI files, pattern texts, sample data), the processor, the editor and
#    the host rack in a build with AddressSanitizer and
#    UndefinedBehaviorSanitizer, and
#  - the tests that drive the instrument from two threads (an audio thread
#    playing while the message thread reads the display, moves parameters,
#    pins, changes sounds, learns, saves, restores, exports, and opens and
#    closes the editor) in a build with ThreadSanitizer.
# The sanitizer builds instrument BRUX's own code and compile only the test
# files their runs need (cmake/SanitizerTests.cmake); the framework's modules
# come from the Release build through ccache.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
BUILD_DIR="${BRUX_BUILD_DIR:-build}"
JOBS="${BRUX_JOBS:-$(nproc)}"
. scripts/ccache-env.sh
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$JOBS"

# The sanitizer runs: the test files labelled asan or tsan in
# cmake/SanitizerTests.cmake, built by the target brux_sanitizer_tests and
# run by their label; a label that selects no test fails the run.
# LANG=C.UTF-8 as the editor's tests expect it (their ctest entry sets only
# their HOME).
SAN_DIR="${BRUX_SANITIZE_DIR:-build-sanitize}"
cmake -S . -B "$SAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRUX_SANITIZE=address
cmake --build "$SAN_DIR" -j"$JOBS" --target brux_sanitizer_tests
# use_tls=0: the leak checker's tracer crashes reading the thread-local
# storage glibc keeps for plug-in modules that were loaded and unloaded again
# (it sees that storage's stale bounds). Without TLS as a root it can only
# report more, never fewer, leaks.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=use_tls=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 LANG=C.UTF-8 LC_ALL= \
  ctest --test-dir "$SAN_DIR" -L '^asan$' --no-tests=error --output-on-failure -j"$JOBS"

TSAN_DIR="${BRUX_TSAN_DIR:-build-tsan}"
cmake -S . -B "$TSAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRUX_SANITIZE=thread
cmake --build "$TSAN_DIR" -j"$JOBS" --target brux_sanitizer_tests
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/support/tsan.supp" LANG=C.UTF-8 LC_ALL= \
  ctest --test-dir "$TSAN_DIR" -L '^tsan$' --no-tests=error --output-on-failure -j"$JOBS"
echo "all tests passed"
