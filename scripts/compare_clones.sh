#!/usr/bin/env bash
# Builds the Debian package from two fresh clones of the same commit and compares the two:
# the clones stand in folders of different names and depths, are checked out at different
# times and are built under different umasks (022 and 002), as two publishers would. Exits 0
# when the packages are the same bytes; otherwise shows which files differ and exits 1.
#   scripts/compare_clones.sh [REPOSITORY [COMMIT]]
# REPOSITORY defaults to this checkout and COMMIT to its HEAD (uncommitted changes are not
# part of a clone). The work is done in a temporary folder, kept when ZEL_KEEP=1.
# It builds the programs twice with tests and benchmarks off, so it takes as long as two builds.
set -euo pipefail
repo=${1:-$(cd "$(dirname "$0")/.." && pwd)}
commit=${2:-$(git -C "$repo" rev-parse HEAD)}
jobs=${JOBS:-$(nproc)}
work=$(mktemp -d /tmp/zel-clones.XXXXXX)
cleanup() { [ "${ZEL_KEEP:-0}" = 1 ] && echo "Kept $work" || rm -rf "$work"; }
trap cleanup EXIT

# clone_and_build FOLDER UMASK: the package's path on standard output, the build's log in FOLDER.
clone_and_build() {
  local dir=$1 mask=$2
  mkdir -p "$(dirname "$dir")"
  (
    umask "$mask"
    git clone -q --no-checkout "$repo" "$dir"
    git -C "$dir" -c advice.detachedHead=false checkout -q "$commit"
    cmake -S "$dir" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEL_BUILD_TESTS=OFF \
      -DZEL_BUILD_BENCH=OFF -DZEL_PACKAGE_MAINTAINER="Clone Check <clone-check@zelvo-graphics.invalid>"
    cmake --build "$dir/build" --target package -j"$jobs"
  ) >"$dir.log" 2>&1 || {
    echo "Building in $dir failed; the end of its log:" >&2
    tail -n 30 "$dir.log" >&2
    return 1
  }
  ls "$dir"/build/zelvo-graphics_*_*.deb
}

echo "Commit $commit of $repo"
start=$SECONDS
a=$(clone_and_build "$work/a" 022)
echo "First clone built under umask 022 ($((SECONDS - start)) s): $a"
# Another second of checkout time, so that every file's date differs from the first clone's.
sleep 1
start=$SECONDS
b=$(clone_and_build "$work/second/clone-with-a-longer-name" 002)
echo "Second clone built under umask 002 ($((SECONDS - start)) s): $b"

if cmp -s "$a" "$b"; then
  echo "SAME: both packages are $(stat -c %s "$a") bytes, sha256 $(sha256sum "$a" | cut -d' ' -f1)"
  exit 0
fi

echo "DIFFERENT: $(basename "$a") differs between the clones"
for side in a b; do
  deb=$a
  [ "$side" = b ] && deb=$b
  dpkg-deb -R "$deb" "$work/unpacked-$side"
  dpkg-deb -c "$deb" >"$work/listing-$side"
done
# Modes, owners, dates and sizes as the package lists them, then the contents file by file.
diff "$work/listing-a" "$work/listing-b" || true
(cd "$work/unpacked-a" && find . -type f | sort) >"$work/files-a"
(cd "$work/unpacked-b" && find . -type f | sort) >"$work/files-b"
diff "$work/files-a" "$work/files-b" || true
while IFS= read -r f; do
  [ -f "$work/unpacked-b/$f" ] || continue
  cmp "$work/unpacked-a/$f" "$work/unpacked-b/$f" || true
done <"$work/files-a"
exit 1
