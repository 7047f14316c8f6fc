#!/usr/bin/env bash
# Renders one data file of 10,000 lines and 22 columns (21 series, lines with every point marked)
# to a 1600 x 1200 PNG with zelbatch and with gnuplot ("with linespoints", on its cairo terminal
# pngcairo and on its libgd terminal png), whole processes, side by side, and times zelbatch
# fitting all 21 series with a fifth-order polynomial. Then the finished figure: every series
# fitted with a fifth-order polynomial and drawn with its points and curve (zelbatch render
# --fit 5 --auto-scale; gnuplot's fit of one polynomial a series, then "with linespoints" and
# the 21 curves on pngcairo). Prints the medians and the three ratios.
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
require_zelbatch "$zelbatch"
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

# The figure: gnuplot fits each series by least squares (its fit command), then draws.
{
  echo "set terminal pngcairo size 1600,1200"
  echo "set output '$work/gnuplot-figure.png'"
  echo "set fit quiet"
  echo "set fit logfile '/dev/null'"
  echo "unset key"
  curves=""
  for ((i = 2; i <= 22; i++)); do
    p="a0_$i,a1_$i,a2_$i,a3_$i,a4_$i,a5_$i"
    echo "a0_$i=1; a1_$i=0.1; a2_$i=0.01; a3_$i=0.001; a4_$i=0.0001; a5_$i=0.00001"
    echo "f$i(x) = a0_$i + a1_$i*x + a2_$i*x**2 + a3_$i*x**3 + a4_$i*x**4 + a5_$i*x**5"
    echo "fit f$i(x) '$data' using 1:$i via $p"
    curves+=", f$i(x) with lines"
  done
  echo "plot for [i=2:22] '$data' using 1:i with linespoints pointinterval 1$curves"
} > "$work/figure.gp"

# One warm-up each (file cache, fonts), then alternating runs so all see the same machine.
"$zelbatch" render "$data" -o "$work/zel.png" --size 1600x1200
gnuplot "$work/plot-pngcairo.gp"
"$zelbatch" render "$data" -o "$work/zelfig.png" --size 1600x1200 --fit 5 --auto-scale
gnuplot "$work/figure.gp"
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
: > "$work/zelfig.times"
: > "$work/gpfig.times"
for ((i = 0; i < runs; i++)); do
  seconds "$zelbatch" render "$data" -o "$work/zelfig.png" --size 1600x1200 --fit 5 \
    --auto-scale >> "$work/zelfig.times"
  seconds gnuplot "$work/figure.gp" >> "$work/gpfig.times"
done
zelfig=$(median 1 < "$work/zelfig.times")
gpfig=$(median 1 < "$work/gpfig.times")
zelfigcpu=$(median 2 < "$work/zelfig.times")
gpfigcpu=$(median 2 < "$work/gpfig.times")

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
printf 'figure: fit kind 5 of all 21 series drawn with points and curves, 1600x1200 PNG\n'
printf '                                wall    cpu\n'
printf '  zelbatch render --fit 5       %.3f   %.3f\n' "$zelfig" "$zelfigcpu"
printf '  gnuplot fit + pngcairo        %.3f   %.3f\n' "$gpfig" "$gpfigcpu"
printf '  gnuplot figure / zelbatch     %s     %s\n' "$(ratio "$gpfig" "$zelfig")" \
  "$(ratio "$gpfigcpu" "$zelfigcpu")"
printf 'load average: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown)"
