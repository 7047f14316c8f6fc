#!/usr/bin/env bash
# Builds Zelvo Graphics (Release) and starts it; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh run
# The program alone: the tests and benchmarks need packages running does not.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEL_SANITIZE=OFF \
  -DZEL_BUILD_TESTS=OFF -DZEL_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target zel32
exec ./build/bin/zel32 "$@"
