#!/usr/bin/env bash
# The main job: install what is needed, build, install the plug-in for the
# current user (LV2 into ~/.lv2, VST3 into ~/.vst3) and render a demo track.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
BUILD_DIR="${BRUX_BUILD_DIR:-build}"
ART="$BUILD_DIR/BRUX_artefacts/Release"

mkdir -p "$HOME/.lv2" "$HOME/.vst3"
rm -rf "$HOME/.lv2/BRUX.lv2" "$HOME/.vst3/BRUX.vst3"
cp -r "$ART/LV2/BRUX.lv2" "$HOME/.lv2/"
cp -r "$ART/VST3/BRUX.vst3" "$HOME/.vst3/"
echo "installed $HOME/.lv2/BRUX.lv2 and $HOME/.vst3/BRUX.vst3"

"$BUILD_DIR/brux" render --bars 32 --bpm 126 --out brux-demo.wav
