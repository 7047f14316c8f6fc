#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need,
# but only when one of them is missing, so a warm machine starts at once.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-svg-dev libgl-dev
  fonts-liberation fontconfig
  libgmp-dev
  libbenchmark-dev python3-numpy
  clang-14 libfuzzer-14-dev libpng-dev zlib1g-dev
  clang-format
  xvfb xauth
  cups cups-client printer-driver-cups-pdf poppler-utils
  dpkg-dev desktop-file-utils shared-mime-info libxml2-utils libglib2.0-bin
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
