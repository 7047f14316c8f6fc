#!/usr/bin/env bash
# Installs the Debian packages a task needs, but only those missing, so a warm machine starts
# at once.
#   scripts/deps.sh run    building and running the program (./run.sh)
#   scripts/deps.sh test   that, and what the tests, the fuzz targets, the benchmarks and the
#                          Debian package and its checks need (./test.sh)
set -euo pipefail

# Building: the compiler and build tools, Qt with its SVG module, the exact arithmetic of the
# fits (GMP) and the PNG writer. Running: Qt's display plugins and the fonts the graph asks for.
RUN_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-svg-dev libgl-dev
  libgmp-dev libpng-dev zlib1g-dev
  fonts-liberation fontconfig
)
TEST_PACKAGES=(
  # Benchmarks and the whole-process comparisons.
  libbenchmark-dev python3-numpy
  # Fuzzing: clang's libFuzzer.
  clang-14 libfuzzer-14-dev
  # The source check.
  clang-format
  xvfb xauth
  # Printing to a PDF queue and reading it back.
  cups cups-client printer-driver-cups-pdf poppler-utils
  # The Debian package and the installer: making, validating and querying what they install.
  dpkg-dev lintian appstream desktop-file-utils shared-mime-info libxml2-utils libglib2.0-bin
  xdg-utils libfile-mimeinfo-perl
)

case "${1:-}" in
  run) PACKAGES=("${RUN_PACKAGES[@]}") ;;
  test) PACKAGES=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac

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
