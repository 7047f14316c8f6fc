#!/usr/bin/env bash
# Reads a CSV table of 100,000 rows and 22 columns with decimal commas (semicolons between the
# fields, one header line) into the program's workspace, whole processes side by side:
# zelbatch convert IN.csv -o OUT.gra (the importer's detection, 21 series, the graph file
# written) against a Python script with numpy's np.loadtxt of the same file, its decimal commas
# turned into points on the way in (the interpreter's start included). Prints the
# medians and the ratio.
#
#   bench/import_numpy_compare.sh [ZELBATCH] [RUNS]
#
# ZELBATCH defaults to build/bin/zelbatch (a Release build), RUNS to 7. PYTHON names the
# interpreter (default: the first python3 that imports numpy; Debian: python3-numpy). Installs
# nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/timing.sh

zelbatch="${1:-build/bin/zelbatch}"
runs="${2:-7}"
require_zelbatch "$zelbatch"
python="$(numpy_python)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
data="$work/wide.csv"
awk 'BEGIN {
  line = "x"
  for (n = 1; n <= 21; n++) line = line ";y" n
  printf "%s\r\n", line
  for (r = 1; r <= 100000; r++) {
    x = r * 0.001
    line = sprintf("%.3f", x)
    for (n = 1; n <= 21; n++) line = line sprintf(";%.6f", n + sin(x * n) * 3 + x * 0.1)
    gsub(/\./, ",", line)
    printf "%s\r\n", line
  }
}' > "$data"

cat > "$work/load.py" <<'PY'
import sys
import numpy as np

# The commas become points line by line on the way in (numpy 1.24's per-column converters do
# not take these fields).
with open(sys.argv[1]) as f:
    d = np.loadtxt((line.replace(",", ".") for line in f), delimiter=";", skiprows=1)
print(d.shape)
PY

"$zelbatch" convert "$data" -o "$work/out.gra"
"$python" "$work/load.py" "$data" > /dev/null
: > "$work/zel.times"
: > "$work/numpy.times"
for ((i = 0; i < runs; i++)); do
  seconds "$zelbatch" convert "$data" -o "$work/out.gra" >> "$work/zel.times"
  seconds "$python" "$work/load.py" "$data" >> "$work/numpy.times"
done
zel=$(median 1 < "$work/zel.times")
np=$(median 1 < "$work/numpy.times")
zelcpu=$(median 2 < "$work/zel.times")
npcpu=$(median 2 < "$work/numpy.times")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
printf 'CSV with decimal commas, 100,000 rows x 22 columns, medians of %d runs (s)\n' "$runs"
printf '                          wall    cpu\n'
printf '  zelbatch convert        %.3f   %.3f\n' "$zel" "$zelcpu"
printf '  numpy loadtxt+converter %.3f   %.3f\n' "$np" "$npcpu"
printf '  numpy / zelbatch        %s    %s\n' "$(ratio "$np" "$zel")" "$(ratio "$npcpu" "$zelcpu")"
printf 'load average: %s\n' "$(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo unknown)"
