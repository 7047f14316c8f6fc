#!/usr/bin/env bash
# Fits every series of one data file of 10,000 lines and 22 columns (the file of
# gnuplot_compare.sh) with a fifth-order polynomial, whole processes side by side: zelbatch fit
# --kind 5 against a Python script with numpy (np.loadtxt, then np.polyfit(x, y, 5) for each of
# the 21 Y columns; the interpreter's start included). Prints the medians, the ratio and how far
# the two sets of coefficients lie apart.
#
#   bench/numpy_compare.sh [ZELBATCH] [RUNS]
#
# ZELBATCH defaults to build/bin/zelbatch (a Release build), RUNS to 11. PYTHON names the
# interpreter (default: the first python3 that imports numpy; Debian: python3-numpy). Installs
# nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/timing.sh

zelbatch="${1:-build/bin/zelbatch}"
runs="${2:-11}"
require_zelbatch "$zelbatch"
python="$(numpy_python)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
data="$work/wide.prn"
write_wide_data "$data"

# One line a series: its number, then A .. F (lowest order first), as zelbatch prints them.
cat > "$work/fit.py" <<'PY'
import sys
import numpy as np

d = np.loadtxt(sys.argv[1])
x = d[:, 0]
for n in range(1, d.shape[1]):
    c = np.polyfit(x, d[:, n], 5)
    print(n, *("%.17e" % v for v in c[::-1]))
PY

# One warm-up each (file cache, the interpreter's modules), then alternating runs so both see
# the same machine.
"$zelbatch" fit "$data" --kind 5 > "$work/zel.out"
"$python" "$work/fit.py" "$data" > "$work/numpy.out"
: > "$work/zel.times"
: > "$work/numpy.times"
for ((i = 0; i < runs; i++)); do
  seconds "$zelbatch" fit "$data" --kind 5 >> "$work/zel.times"
  seconds "$python" "$work/fit.py" "$data" >> "$work/numpy.times"
done
zel=$(median 1 < "$work/zel.times")
np=$(median 1 < "$work/numpy.times")
zelcpu=$(median 2 < "$work/zel.times")
npcpu=$(median 2 < "$work/numpy.times")

# The largest difference of a coefficient, relative to the largest term it contributes on
# 0 .. 100 (coefficient k times 100^k): the two fits agree to this many parts.
spread=$(awk -F'\t' 'NR == FNR { for (k = 0; k < 6; k++) z[$1, k] = $(10 + k); next }
  { split($0, f, " "); for (k = 0; k < 6; k++) {
      d = z[f[1], k] - f[2 + k]; if (d < 0) d = -d
      s = f[2 + k]; if (s < 0) s = -s; if (s == 0) s = 1
      if (d / s > worst) worst = d / s } }
  END { printf "%.1e", worst }' "$work/zel.out" "$work/numpy.out")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
printf 'fit kind 5, 10,000 lines x 21 series, medians of %d runs (s)\n' "$runs"
printf '                        wall    cpu\n'
printf '  zelbatch fit          %.3f   %.3f\n' "$zel" "$zelcpu"
printf '  numpy loadtxt+polyfit %.3f   %.3f\n' "$np" "$npcpu"
printf '  numpy / zelbatch      %s    %s\n' "$(ratio "$np" "$zel")" "$(ratio "$npcpu" "$zelcpu")"
printf 'largest relative difference of a coefficient: %s\n' "$spread"
printf 'load average: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown)"
