#!/usr/bin/env bash
# Builds the fuzz targets and runs each for a short while on its seed corpus. Exits non-zero
# when a target crashes, hangs, leaks or allocates without bound.
#   fuzz/smoke.sh            # 20 seconds a target
#   FUZZ_SECONDS=120 fuzz/smoke.sh graphfile   # one target for longer
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="${ZEL_FUZZ_BUILD:-$root/build-fuzz}"
seconds="${FUZZ_SECONDS:-20}"

"$here/build.sh"

status=0
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in "$here"/fuzz_*.cpp; do
    name="$(basename "$src" .cpp)"
    targets+=("${name#fuzz_}")
  done
fi
for target in "${targets[@]}"; do
  # New inputs go to a scratch corpus; the committed seeds stay as they are.
  work="$build/corpus/$target"
  artifacts="$build/artifacts/$target/"
  mkdir -p "$work" "$artifacts" "$here/corpus/$target"
  dict=()
  if [ -f "$here/$target.dict" ]; then dict=(-dict="$here/$target.dict"); fi
  # Data files and imported tables are read line by line: long ones (their seeds run to
  # hundreds of lines, fuzz/make_import_seeds.py writes the tables) get room.
  max_len=8192
  case "$target" in datafile | import) max_len=65536 ;; esac
  echo "== fuzz_$target for ${seconds}s"
  if ! "$build/fuzz_$target" "${dict[@]}" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -malloc_limit_mb=1024 -max_len="$max_len" -print_final_stats=1 \
      -artifact_prefix="$artifacts" "$work" "$here/corpus/$target" 2>"$build/fuzz_$target.log"; then
    echo "fuzz_$target FAILED; see $build/fuzz_$target.log and $artifacts" >&2
    tail -n 40 "$build/fuzz_$target.log" >&2
    status=1
  else
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$build/fuzz_$target.log" || true
  fi
done
exit $status
