#!/usr/bin/env bash
# The main job: install what is needed, build the plug-in and the command-line
# tool (nothing else), install them for the current user (LV2 into ~/.lv2,
# VST3 into ~/.vst3, the tool into ~/.local/bin) and render a demo track.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh BRUX_LV2 BRUX_VST3 BRUX_Standalone brux
BUILD_DIR="${BRUX_BUILD_DIR:-build}"
ART="$BUILD_DIR/BRUX_artefacts/Release"

mkdir -p "$HOME/.lv2" "$HOME/.vst3"
rm -rf "$HOME/.lv2/BRUX.lv2" "$HOME/.vst3/BRUX.vst3"
cp -r "$ART/LV2/BRUX.lv2" "$HOME/.lv2/"
cp -r "$ART/VST3/BRUX.vst3" "$HOME/.vst3/"
echo "installed $HOME/.lv2/BRUX.lv2 and $HOME/.vst3/BRUX.vst3"

BIN_DIR="$HOME/.local/bin"
mkdir -p "$BIN_DIR"
install -m 755 "$BUILD_DIR/brux" "$BIN_DIR/brux"
echo "installed $BIN_DIR/brux"
case ":$PATH:" in
  *":$BIN_DIR:"*) ;;
  *) echo "note: $BIN_DIR is not on your PATH; add it (e.g. in ~/.profile: export PATH=\"\$HOME/.local/bin:\$PATH\")" ;;
esac

"$BUILD_DIR/brux" render --bars 32 --bpm 126 --out brux-demo.wav
