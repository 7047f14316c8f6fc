#!/usr/bin/env bash
# Builds the libFuzzer targets with clang-14 into build-fuzz (beside the sources).
# Needs the Debian packages clang-14 and libfuzzer-14-dev.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZEL_FUZZ_BUILD:-$root/build-fuzz}"
CC=clang-14 CXX=clang++-14 cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"${ZEL_FUZZ_JOBS:-2}"
