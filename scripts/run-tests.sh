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
# files their runs need (CMakeLists.txt); the framework's modules come from
# the Release build through ccache.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
BUILD_DIR="${BRUX_BUILD_DIR:-build}"
JOBS="${BRUX_JOBS:-$(nproc)}"
. scripts/ccache-env.sh
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$JOBS"

SAN_DIR="${BRUX_SANITIZE_DIR:-build-sanitize}"
cmake -S . -B "$SAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRUX_SANITIZE=address
cmake --build "$SAN_DIR" -j"$JOBS" --target brux_plugin_tests brux_unit_tests brux_ui_tests brux_hosting_tests
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
"$SAN_DIR/brux_unit_tests" --gtest_filter='MidiFuzz*:MidiFileRead*:Learner*:PatternCodec*:SamplesDecode*:Style*'
# The allocation counter is off under the sanitizers (they keep their own
# allocator), so its tests are left out;
# the ten-minute renders are covered by the main run.
"$SAN_DIR/brux_plugin_tests" --gtest_filter='-Allocation*:Rates/*'
# The editor: built, painted, clicked, and opened and closed while audio runs.
HOME="$SAN_DIR/ui-test-home" LANG=C.UTF-8 "$SAN_DIR/brux_ui_tests" \
  --gtest_filter='PanelTest.*:Look*:LaneRing*:AboutCard*:EditorLifecycle*:SlotMenuTest.*:Languages/ProducerRoad.*'
# Hosted plug-ins: loading and unloading while audio runs, damaged saved
# slots, bad plug-in files, the feed and the effect path.
mkdir -p "$SAN_DIR/hosting-test-home"
HOME="$SAN_DIR/hosting-test-home" "$SAN_DIR/brux_hosting_tests" \
  --gtest_filter='RackThreads*:RackState*:*DamagedEntry*:*BadPluginFile*:Rack.*:Feed*:Effect*'

TSAN_DIR="${BRUX_TSAN_DIR:-build-tsan}"
cmake -S . -B "$TSAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRUX_SANITIZE=thread
cmake --build "$TSAN_DIR" -j"$JOBS" --target brux_plugin_tests brux_unit_tests brux_ui_tests
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/support/tsan.supp"
"$TSAN_DIR/brux_unit_tests" --gtest_filter='SeqLock*:PinBoard*:FeatureLearnedStyle*'
"$TSAN_DIR/brux_plugin_tests" --gtest_filter='Threads*:Pins*:Learned*'
# The editor opened and closed a hundred times while audio runs.
mkdir -p "$TSAN_DIR/ui-test-home"
HOME="$TSAN_DIR/ui-test-home" LANG=C.UTF-8 "$TSAN_DIR/brux_ui_tests" --gtest_filter='EditorLifecycle*'
echo "all tests passed"
