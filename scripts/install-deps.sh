#!/usr/bin/env bash
# Installs every Debian package BRUX needs to build, test and render.
# Safe to run again: apt only installs what is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git python3
  juce-modules-source juce-modules-source-data
  libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
  libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev
  libxrandr-dev libxrender-dev libglu1-mesa-dev mesa-common-dev libcurl4-openssl-dev
  libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  lv2-dev sordi lilv-utils liblilv-dev jalv jackd2 jack-capture sox xvfb xauth
  midicsv python3-mido
  # The editor photographed in real hosts: jalv.gtk3 embeds X11 plug-in UIs through
  # suil's GTK3 module (libsuil-0-0); import/convert take and store the screenshots,
  # xdotool and xwininfo find the windows, DejaVu gives the framework a font.
  imagemagick xdotool x11-utils libsuil-0-0 fonts-dejavu-core
  # bench/editor_cpu.sh plays the stand-alone program into a dummy JACK server
  # through ALSA's jack plug-in.
  libasound2-plugins
  # A full DAW for the host tests: ardour7-lua builds sessions, ardour7-export renders them.
  ardour
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# jackd2 asks about realtime priority; answer it up front.
echo "jackd2 jackd/tweak_rt_limits boolean false" | $SUDO debconf-set-selections
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
