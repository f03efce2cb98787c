#!/usr/bin/env bash
# Installs the Debian 12 packages Tonewise builds, runs and tests with. Does nothing when
# they are all there already; uses sudo when not run as root.
set -euo pipefail

packages=(
  # build
  g++ cmake ninja-build pkg-config
  # the programs: sound files and conversion, the window and audio capture, text, pictures,
  # the companion's intonation chart
  libsndfile1-dev libsamplerate0-dev libsdl2-dev libfreetype-dev libpng-dev libcairo2-dev
  fonts-wine fonts-dejavu-core
  # fuzzing the input readers: clang and its fuzzer run-time (only recommended by clang);
  # the tree's layout is checked with clang-format (scripts/format.sh)
  clang libclang-rt-14-dev clang-format
  # tests and benchmarks (FFTW and aubio are yardsticks in the benchmarks only); a private
  # sound server for the tests that record from a real default device; GNU windres and the
  # mingw-w64 headers it preprocesses with, which the resource compiler is compared against
  libgtest-dev libbenchmark-dev libfftw3-dev libaubio-dev
  # reading the chart's SVG back as XML (already there with cairo's headers)
  libexpat1-dev
  pulseaudio pulseaudio-utils libasound2-plugins sox
  # waiting in the test scripts for a file another program writes, on its arrival
  inotify-tools
  binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  # a real window for the tests on a machine without a display: a virtual X server, and
  # tools to take its screenshot, click in it and read what a window asks of the desktop
  xvfb imagemagick xdotool x11-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
