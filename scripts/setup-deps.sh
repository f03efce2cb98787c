#!/usr/bin/env bash
# Installs the Debian 12 packages Tonewise builds, runs and tests with. Does nothing when
# they are all there already; uses sudo when not run as root.
set -euo pipefail

packages=(
  # build
  g++ cmake ninja-build pkg-config
  # the programs
  libsndfile1-dev libsamplerate0-dev
  # tests and benchmarks (FFTW and aubio are yardsticks in the benchmarks only)
  libgtest-dev libbenchmark-dev libfftw3-dev libaubio-dev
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
