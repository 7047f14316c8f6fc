#!/usr/bin/env bash
# Renders one data file of 10,000 lines and 22 columns (21 series, lines with every point marked)
# to a 1600 x 1200 PNG with zelbatch and with gnuplot ("with linespoints", on its cairo terminal
# pngcairo and on its libgd terminal png), whole processes, side by side, and times zelbatch
# fitting all 21 series with a fifth-order polynomial. Prints the medians and both ratios.
#
#   bench/gnuplot_compare.sh [ZELBATCH] [RUNS]
#
# ZELBATCH defaults to build/bin/zelbatch (a Release build), RUNS to 7. Needs gnuplot with the
# pngcairo and png terminals (Debian: gnuplot-nox); installs nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/timing.sh

zelbatch="${1:-build/bin/zelbatch}"
runs="${2:-7}"
if [ ! -x "$zelbatch" ]; then
  echo "no zelbatch at $zelbatch (build it first: cmake --build build --target zelbatch)" >&2
  exit 2
fi
if ! command -v gnuplot >/dev/null; then
  echo "gnuplot is not installed (Debian: apt-get install gnuplot-nox)" >&2
  exit 2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
data="$work/wide.prn"
write_wide_data "$data"

for terminal in pngcairo png; do
  cat > "$work/plot-$terminal.gp" <<GP
set terminal $terminal size 1600,1200
set output '$work/gnuplot-$terminal.png'
unset key
plot for [i=2:22] '$data' using 1:i with linespoints pointinterval 1
GP
done

# One warm-up each (file cache, fonts), then alternating runs so all see the same machine.
"$zelbatch" render "$data" -o "$work/zel.png" --size 1600x1200
gnuplot "$work/plot-pngcairo.gp"
gnuplot "$work/plot-png.gp"
: > "$work/zel.times"
: > "$work/cairo.times"
: > "$work/gd.times"
for ((i = 0; i < runs; i++)); do
  seconds "$zelbatch" render "$data" -o "$work/zel.png" --size 1600x1200 >> "$work/zel.times"
  seconds gnuplot "$work/plot-pngcairo.gp" >> "$work/cairo.times"
  seconds gnuplot "$work/plot-png.gp" >> "$work/gd.times"
done
zel=$(median 1 < "$work/zel.times")
cairo=$(median 1 < "$work/cairo.times")
gd=$(median 1 < "$work/gd.times")
zelcpu=$(median 2 < "$work/zel.times")
cairocpu=$(median 2 < "$work/cairo.times")
gdcpu=$(median 2 < "$work/gd.times")

: > "$work/fit.times"
for ((i = 0; i < runs; i++)); do
  seconds "$zelbatch" fit "$data" --kind 5 >> "$work/fit.times"
done
fit=$(median 1 < "$work/fit.times")
fitcpu=$(median 2 < "$work/fit.times")
lines=$("$zelbatch" fit "$data" --kind 5 | wc -l)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }
printf 'render 10,000 lines x 21 series to a 1600x1200 PNG, medians of %d runs (s)\n' "$runs"
printf '                                wall    cpu\n'
printf '  zelbatch render               %.3f   %.3f\n' "$zel" "$zelcpu"
printf '  gnuplot pngcairo              %.3f   %.3f\n' "$cairo" "$cairocpu"
printf '  gnuplot png (libgd)           %.3f   %.3f\n' "$gd" "$gdcpu"
printf '  gnuplot pngcairo / zelbatch   %s     %s\n' "$(ratio "$cairo" "$zel")" \
  "$(ratio "$cairocpu" "$zelcpu")"
printf '  gnuplot png / zelbatch        %s     %s\n' "$(ratio "$gd" "$zel")" \
  "$(ratio "$gdcpu" "$zelcpu")"
printf 'fit kind 5, all 21 series (%d lines printed)\n' "$lines"
printf '  zelbatch fit        %.3f   %.3f\n' "$fit" "$fitcpu"
printf 'load average: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown)"
