#!/usr/bin/env bash
# zelbatch with its start-up heap tuning and quick exit beside the plain program (the C
# library's own heap, everything freed before the exit), whole processes on one data file of
# 10,000 lines and 22 columns: rendering a 1600 x 1200 PNG and fitting all 21 series with a
# fifth-order polynomial. Prints the medians, wall and processor seconds.
#
#   bench/batch_heap_compare.sh [BUILD] [RUNS]
#
# BUILD defaults to build (a Release build with zelbatch and zelbatch_plain), RUNS to 9.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/timing.sh

build="${1:-build}"
runs="${2:-9}"
tuned="$build/bin/zelbatch"
plain="$build/bin/zelbatch_plain"
for p in "$tuned" "$plain"; do
  if [ ! -x "$p" ]; then
    echo "no $p (build it first: cmake --build $build --target zelbatch zelbatch_plain)" >&2
    exit 2
  fi
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
data="$work/wide.prn"
write_wide_data "$data"

printf 'medians of %d runs (s), 10,000 lines x 21 series     wall    cpu\n' "$runs"
for command in render fit; do
  if [ "$command" = render ]; then args=(render "$data" -o "$work/out.png"); else args=(fit "$data" --kind 5); fi
  # One warm-up each, then alternating runs so both see the same machine.
  "$tuned" "${args[@]}" >/dev/null
  "$plain" "${args[@]}" >/dev/null
  : > "$work/tuned.times"
  : > "$work/plain.times"
  for ((i = 0; i < runs; i++)); do
    seconds "$tuned" "${args[@]}" >> "$work/tuned.times"
    seconds "$plain" "${args[@]}" >> "$work/plain.times"
  done
  printf '  %-6s tuned heap, quick exit                     %.3f   %.3f\n' "$command" \
    "$(median 1 < "$work/tuned.times")" "$(median 2 < "$work/tuned.times")"
  printf '  %-6s plain                                      %.3f   %.3f\n' "$command" \
    "$(median 1 < "$work/plain.times")" "$(median 2 < "$work/plain.times")"
done
printf 'load average: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown)"
