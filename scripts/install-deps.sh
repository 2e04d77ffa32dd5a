#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Glimmo need,
# when any of them is missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-image-formats-plugins
  libxcb1-dev libxcb-shm0-dev libxcb-xfixes0-dev libx11-dev libx11-xcb-dev
  libjpeg62-turbo-dev zlib1g-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libpng-dev libspng-dev libimagequant-dev
  fonts-ipafont-gothic
)
if [ "${1:-}" = "--test" ]; then
  packages+=(xvfb openbox xdotool x11-utils xclip pngcheck xauth)
fi
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
