#!/usr/bin/env bash
# Installs the Debian packages that building and running Glimmo need, when any of them is
# missing; the options add those of the tests, the benchmarks, the fuzz targets, the
# sanitizer checks, clang-tidy, and the Debian package's build and its check (any number
# of them). Uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-image-formats-plugins qt6-translations-l10n
  libxcb1-dev libxcb-shm0-dev libxcb-xfixes0-dev libxcb-randr0-dev libxcb-damage0-dev libx11-dev
  libx11-xcb-dev
  libwayland-dev libwayland-bin wayland-protocols qt6-wayland
  libjpeg62-turbo-dev zlib1g-dev libdeflate-dev
  fonts-ipafont-gothic
)
# xfsettingsd (xfce4-settings) is the clipboard manager of the test that a copy outlives
# the program: it answers SAVE_TARGETS, on a session bus of its own (dbus-run-session).
# Headless sway (with grim to compare against, weston as a compositor without a capture
# path) runs the Wayland session tests. The control pick over the accessibility bus is
# tested against a GTK 3 window (python3-gi) and xterm, on at-spi2-core's bus.
test_packages=(libgtest-dev libgmock-dev googletest xvfb openbox xdotool x11-utils x11-xserver-utils xclip pngcheck
               xauth xfce4-settings dbus-daemon sway grim weston xcompmgr
               at-spi2-core python3-gi gir1.2-gtk-3.0 xterm)
for option in "$@"; do
  case "$option" in
    --test) packages+=("${test_packages[@]}") ;;
    --bench) packages+=(libbenchmark-dev libpng-dev libspng-dev libimagequant-dev xvfb openbox
                        x11-utils xclip scrot imagemagick
                        dbus-daemon at-spi2-core python3-gi gir1.2-gtk-3.0) ;;
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    --sanitizers) packages+=(clang libclang-rt-14-dev "${test_packages[@]}") ;;
    --tidy) packages+=(clang-tidy clang-format) ;;
    # The Debian package: CPack reads the program's libraries with file and dpkg-shlibdeps,
    # scdoc makes the manual pages and rsvg-convert the PNG icons; its check judges the
    # package and what it installs.
    --package) packages+=(ccache dpkg-dev file scdoc librsvg2-bin) ;;
    --package-check) packages+=(lintian appstream desktop-file-utils man-db bash-completion) ;;
    *) echo "usage: install-deps.sh [--test] [--bench] [--fuzz] [--sanitizers] [--tidy]" \
         "[--package] [--package-check]" >&2
       exit 2 ;;
  esac
done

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
