#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the client needs.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev ccache clang-format
  # libraries
  qt6-base-dev qt6-base-dev-tools libgl-dev
  qt6-webengine-dev # the advertisement browser
  libsdl2-dev zlib1g-dev
  libxcb1-dev # the window states that keep the side windows out of the task bar
  libv4l-dev # a real camera for the own video, where one exists
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libgif-dev giflib-tools imagemagick microsocks xvfb xauth xdotool x11-utils openbox
  stress-ng # keeps every core busy while the test passes are tried on a loaded machine
  libtk8.6 # real-world GIFs (Tk's images) for the decoder's differential test
  # artwork, fonts and sounds
  python3 python3-pil fonts-noto-cjk fonts-wqy-microhei fonts-arphic-uming fonts-arphic-ukai espeak-ng sox
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
