#!/usr/bin/env bash
# check_install.sh BUILD_DIR CMAKE CPACK
# Installs the programs as built into temporary roots the two ways a user can: `cmake --install`
# with DESTDIR, and the Debian package that cpack makes from the same build, unpacked with
# dpkg -x. Checks what lands there: the files and their modes, the desktop entry, the MIME
# package, the icons, the manual pages, the package's dependencies, and that the installed
# program finds its help in share and keeps its preferences in the user's config folder.
set -euo pipefail
build=$(cd "$1" && pwd)
cmake=${2:-cmake}
cpack=${3:-cpack}
tmp=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

sizes=(16 22 24 32 48 64 128 256)
expected=(
  bin/zel32 bin/zelbatch
  share/applications/zelvo-graphics.desktop
  share/doc/zelvo-graphics/changelog.gz share/doc/zelvo-graphics/copyright
  share/icons/hicolor/scalable/apps/zelvo-graphics.svg
  share/man/man1/zel32.1.gz share/man/man1/zelbatch.1.gz
  share/mime/packages/zelvo-graphics.xml
)
for s in "${sizes[@]}"; do expected+=("share/icons/hicolor/${s}x${s}/apps/zelvo-graphics.png"); done
for f in zel32.hlp readme.txt math_p.txt demo12.gra demo21.gra logbar.gra math_p1.gra \
  math_p2.gra datadem1.prn datadem8.prn; do
  expected+=("share/zelvo-graphics/$f")
done

# The width and height in a PNG file's header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $3*256+$4 "x" $7*256+$8}'; }

check_tree() {
  local usr=$1 what=$2
  echo "-- $what"
  diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$usr" && find . -type f -o -type l |
    sed 's|^\./||' | sort) || fail "$what: files differ from the expected list (< expected, > found)"
  # The installer is never installed: on PATH it would hide the system's install command.
  [ ! -e "$usr/bin/install" ] || fail "$what: bin/install installed"
  for p in zel32 zelbatch; do [ -x "$usr/bin/$p" ] || fail "$what: bin/$p not executable"; done
  while IFS= read -r f; do
    [ "$(stat -c %a "$usr/$f")" = 644 ] || fail "$what: $f mode $(stat -c %a "$usr/$f")"
  done < <(printf '%s\n' "${expected[@]}" | grep '^share/')

  local desktop=$usr/share/applications/zelvo-graphics.desktop
  desktop-file-validate "$desktop" || fail "$what: desktop entry does not validate"
  grep -qx 'Exec=zel32 %f' "$desktop" || fail "$what: Exec line"
  grep -qx 'Icon=zelvo-graphics' "$desktop" || fail "$what: Icon line"
  grep -qx 'MimeType=application/x-zelvo-graph;' "$desktop" || fail "$what: MimeType line"

  # The MIME package, compiled the way the system does it: *.gra is the program's type.
  local mime=$tmp/share-$what/mime
  mkdir -p "$tmp/share-$what"
  cp -r "$usr/share/mime" "$mime"
  xmllint --noout "$mime/packages/zelvo-graphics.xml" || fail "$what: MIME XML"
  local warnings
  warnings=$(XDG_DATA_DIRS=$tmp/share-$what update-mime-database "$mime" 2>&1) || fail "$what: update-mime-database: $warnings"
  [ -z "$warnings" ] || fail "$what: update-mime-database: $warnings"
  grep -q ':application/x-zelvo-graph:\*\.gra$' "$mime/globs2" || fail "$what: no *.gra glob"
  grep -q '^application/x-zelvo-graph text/plain$' "$mime/subclasses" ||
    fail "$what: not a kind of text"

  for s in "${sizes[@]}"; do
    local png=$usr/share/icons/hicolor/${s}x${s}/apps/zelvo-graphics.png
    [ "$(png_size "$png")" = "${s}x${s}" ] || fail "$what: icon $png is $(png_size "$png")"
  done
  xmllint --noout "$usr/share/icons/hicolor/scalable/apps/zelvo-graphics.svg" ||
    fail "$what: SVG icon"

  for m in zel32 zelbatch changelog; do
    local gz=$usr/share/man/man1/$m.1.gz
    [ "$m" = changelog ] && gz=$usr/share/doc/zelvo-graphics/changelog.gz
    gzip -t "$gz" || fail "$what: $gz"
  done
  zcat "$usr/share/man/man1/zelbatch.1.gz" | grep -q '^\.SH EXIT STATUS' || fail "$what: man page"

  # The installed programs run and find their files.
  "$usr/bin/zelbatch" --help | grep -q '^Usage:' || fail "$what: zelbatch --help"
  "$usr/bin/zelbatch" convert "$usr/share/zelvo-graphics/datadem1.prn" -o "$tmp/d.gra" ||
    fail "$what: zelbatch convert"
  local config=$tmp/config-$what
  XDG_CONFIG_HOME=$config QT_QPA_PLATFORM=offscreen "$usr/bin/zel32" &
  pid=$!
  for _ in $(seq 200); do
    [ -d "$config/zelvo-graphics" ] && break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
  [ -d "$config/zelvo-graphics" ] || fail "$what: zel32 made no preferences folder in $config"
  [ ! -e "$usr/bin/zel32.cfg" ] || fail "$what: zel32 wrote its preferences into bin"
}

DESTDIR=$tmp/destdir "$cmake" --install "$build" --prefix /usr >/dev/null
check_tree "$tmp/destdir/usr" "cmake-install"

(cd "$tmp" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/package" >/dev/null)
deb=$(ls "$tmp"/package/zelvo-graphics_*_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libqt6svg6 libc6; do
  grep -q "$lib" <<<"$depends" || fail "package: Depends lacks $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = zelvo-graphics ] || fail "package name"
dpkg -x "$deb" "$tmp/unpacked"
check_tree "$tmp/unpacked/usr" "package"
echo "OK: $(basename "$deb")"
