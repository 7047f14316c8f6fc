# Shared by the comparison scripts (sourced, not run): the test data file and the timing of
# whole processes.

# Writes the data file of 10,000 lines and 22 columns to $1: X from 0.01 to 100; series n is a
# sine of its own frequency about the level n.
write_wide_data() {
  awk 'BEGIN {
    for (r = 1; r <= 10000; r++) {
      x = r * 0.01
      line = sprintf("%.2f", x)
      for (n = 1; n <= 21; n++) line = line sprintf(" %.6f", n + sin(x * n) * 3 + x * 0.1)
      printf "%s\r\n", line
    }
  }' > "$1"
}

# Wall-clock and processor seconds (user + system) of one command: "wall cpu".
TIMEFORMAT='%R %U %S'
seconds() {
  local t
  t=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' <<<"$t"
}

# Median of column $1 of the lines on standard input.
median() { awk -v c="$1" '{ print $c }' | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# Exits unless $1 is an executable zelbatch.
require_zelbatch() {
  if [ ! -x "$1" ]; then
    echo "no zelbatch at $1 (build it first: cmake --build build --target zelbatch)" >&2
    exit 2
  fi
}

# Prints the interpreter to use: $PYTHON, else the first python3 that imports numpy; exits when
# there is none.
numpy_python() {
  local p
  if [ -n "${PYTHON:-}" ]; then
    echo "$PYTHON"
    return
  fi
  for p in python3 /usr/bin/python3; do
    if command -v "$p" >/dev/null && "$p" -c 'import numpy' 2>/dev/null; then
      echo "$p"
      return
    fi
  done
  echo "no python3 with numpy (Debian: apt-get install python3-numpy, or set PYTHON)" >&2
  exit 2
}
