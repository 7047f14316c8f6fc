#!/usr/bin/env bash
# Builds Zelvo Graphics and runs every test; exits non-zero on any failure.
# ZEL_SANITIZE=ON ./test.sh runs the suite under AddressSanitizer and UBSan in build-asan/.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh test
./scripts/check_sources.sh
san="${ZEL_SANITIZE:-OFF}"
dir=build
opts=(-DCMAKE_BUILD_TYPE=Release -DZEL_SANITIZE=OFF -DZEL_BUILD_TESTS=ON -DZEL_BUILD_BENCH=ON)
if [ "$san" = "ON" ]; then
  dir=build-asan
  opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_SANITIZE=ON -DZEL_BUILD_TESTS=ON -DZEL_BUILD_BENCH=OFF)
fi
cmake -S . -B "$dir" -G Ninja "${opts[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)"
cd "$dir"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"

# A short run of every file reader's fuzz target on its seed corpus (the plain run only).
if [ "$san" != "ON" ]; then
  cd ..
  FUZZ_SECONDS="${FUZZ_SECONDS:-10}" fuzz/smoke.sh
fi
