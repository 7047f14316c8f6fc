#!/usr/bin/env bash
# check_install.sh BUILD_DIR CMAKE CPACK
# Installs the programs as built into temporary roots the two ways a user can: `cmake --install`
# with DESTDIR, and the Debian package that cpack makes from the same build, unpacked with
# dpkg -x. Checks what lands there: the files and their modes, the desktop entry, the MIME
# package and what desktops then call a graph file, the AppStream entry, the icons, the manual
# pages, that no build path is left in any file, that every folder is 0755 whatever the umask,
# that both programs tell their version without a display, and that the installed program finds
# its help in share and keeps its preferences in the user's config folder. Of the build: that
# its resources are dated by the release, not by the checkout. Of the package: that none is
# made without a maintainer, its fields and dependencies, xz-compressed tarballs, the hardened
# programs, that making it twice (under umasks 022 and 002) gives the same bytes, and lintian's
# verdict.
set -euo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
cmake=${2:-cmake}
# A sanitizer build is for finding faults, not for publishing: its programs carry the source
# files' names for their reports and leave out the C library's checked functions, so the
# checks of a publishable package (no build paths, fortified functions, lintian) are skipped.
sanitized=$(sed -n 's/^ZEL_SANITIZE:BOOL=//p' "$build/CMakeCache.txt")
[ "$sanitized" = ON ] && echo "Sanitizer build: no build-path, fortify or lintian checks"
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
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
app_id=io.github.zelvo.Graphics
expected=(
  bin/zel32 bin/zelbatch
  share/applications/$app_id.desktop share/applications/zelvo-graphics.desktop
  share/doc/zelvo-graphics/changelog.gz share/doc/zelvo-graphics/copyright
  share/icons/hicolor/scalable/apps/zelvo-graphics.svg
  share/man/man1/zel32.1.gz share/man/man1/zelbatch.1.gz
  share/lintian/overrides/zelvo-graphics
  share/metainfo/$app_id.metainfo.xml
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
  # Folders are 0755, also when the build or the installation ran under umask 002.
  local dirs
  dirs=$(find "$usr" -type d ! -perm 755 -printf '%m %P\n')
  [ -z "$dirs" ] || fail "$what: folders not 0755: $dirs"

  # The menu entry, named by the AppStream id; it opens any number of files.
  local desktop=$usr/share/applications/$app_id.desktop alias=$usr/share/applications/zelvo-graphics.desktop
  desktop-file-validate "$desktop" || fail "$what: desktop entry does not validate"
  grep -qx 'Exec=zel32 %F' "$desktop" || fail "$what: Exec line"
  grep -qx 'Icon=zelvo-graphics' "$desktop" || fail "$what: Icon line"
  grep -qx 'MimeType=application/x-zelvo-graph;' "$desktop" || fail "$what: MimeType line"
  # The window's class (the application's name), which ties the running window to the entry.
  grep -qx 'StartupWMClass=Zelvo Graphics' "$desktop" || fail "$what: StartupWMClass line"
  ! grep -q '^NoDisplay' "$desktop" || fail "$what: the menu entry is hidden"
  # Its old name stays for .gra defaults chosen under it: hidden, with the same command.
  desktop-file-validate "$alias" || fail "$what: the old desktop entry does not validate"
  for want in 'NoDisplay=true' 'Exec=zel32 %F' 'MimeType=application/x-zelvo-graph;' \
    'Icon=zelvo-graphics'; do
    grep -qx "$want" "$alias" || fail "$what: the old desktop entry lacks $want"
  done
  ! grep -q '^StartupWMClass' "$alias" || fail "$what: the old desktop entry claims the windows"

  # The AppStream entry: a reverse-DNS id that names the menu entry; no error, no warning.
  local metainfo=$usr/share/metainfo/$app_id.metainfo.xml verdict
  verdict=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "$what: AppStream entry: $verdict"
  grep -q 'Validation was successful' <<<"$verdict" || fail "$what: appstreamcli did not validate: $verdict"
  ! grep -Eq '^[EW]:' <<<"$verdict" || fail "$what: AppStream entry: $verdict"
  # With the menu entry it launches, as software centres read them together.
  verdict=$(appstreamcli validate-tree --no-net "$(dirname "$usr")" 2>&1) ||
    fail "$what: AppStream tree: $verdict"
  ! grep -Eq '^[EW]:' <<<"$verdict" || fail "$what: AppStream tree: $verdict"
  for want in "<id>$app_id</id>" '<mediatype>application/x-zelvo-graph</mediatype>' \
    '<binary>zel32</binary>' '<binary>zelbatch</binary>' "<release version=\"$version\"" \
    '<content_rating type="oars-1.1"/>' "<launchable type=\"desktop-id\">$app_id.desktop</launchable>"; do
    grep -qF "$want" "$metainfo" || fail "$what: AppStream entry lacks $want"
  done

  # The MIME package, compiled the way the system does it, beside the system's own types:
  # Graphite's graphs claim *.gra as well, and a graph file must still be the program's.
  local mime=$tmp/share-$what/mime
  mkdir -p "$tmp/share-$what"
  cp -r "$usr/share/mime" "$mime"
  cp /usr/share/mime/packages/freedesktop.org.xml "$mime/packages/"
  xmllint --noout "$mime/packages/zelvo-graphics.xml" || fail "$what: MIME XML"
  local warnings
  warnings=$(XDG_DATA_DIRS=$tmp/share-$what update-mime-database "$mime" 2>&1) || fail "$what: update-mime-database: $warnings"
  [ -z "$warnings" ] || fail "$what: update-mime-database: $warnings"
  grep -q '^60:application/x-zelvo-graph:\*\.gra$' "$mime/globs2" || fail "$what: no *.gra glob of weight 60"
  grep -q '^application/x-zelvo-graph text/plain$' "$mime/subclasses" ||
    fail "$what: not a kind of text"
  # A graph file by its name, one by its content alone, and a text file that is none.
  local files=$tmp/files-$what
  mkdir -p "$files"
  cp "$usr/share/zelvo-graphics/demo12.gra" "$files/demo12.gra"
  cp "$usr/share/zelvo-graphics/logbar.gra" "$files/logbar-without-extension"
  cp "$usr/share/zelvo-graphics/math_p.txt" "$files/notes"
  local f want got
  for f in demo12.gra logbar-without-extension notes; do
    want=application/x-zelvo-graph
    [ "$f" = notes ] && want=text/plain
    # GLib, as GNOME and the GTK file choosers see it; xdg-mime on GNOME (gio) and on no
    # desktop at all (File::MimeInfo, which xdg-utils recommends).
    got=$(XDG_DATA_HOME=$tmp/nohome XDG_DATA_DIRS=$tmp/share-$what gio info \
      -a standard::content-type "$files/$f" | sed -n 's/^ *standard::content-type: //p')
    [ "$got" = "$want" ] || fail "$what: gio info calls $f $got"
    got=$(env -u DISPLAY -u WAYLAND_DISPLAY -u DESKTOP_SESSION XDG_CURRENT_DESKTOP=GNOME \
      XDG_DATA_HOME=$tmp/nohome XDG_DATA_DIRS=$tmp/share-$what xdg-mime query filetype "$files/$f")
    [ "$got" = "$want" ] || fail "$what: xdg-mime on GNOME calls $f $got"
    got=$(env -u DISPLAY -u WAYLAND_DISPLAY -u DESKTOP_SESSION -u XDG_CURRENT_DESKTOP \
      -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
      XDG_DATA_HOME=$tmp/nohome XDG_DATA_DIRS=$tmp/share-$what xdg-mime query filetype "$files/$f")
    [ "$got" = "$want" ] || fail "$what: xdg-mime without a desktop calls $f $got"
  done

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
  grep -q '^\.SH EXIT STATUS' <<<"$(zcat "$usr/share/man/man1/zelbatch.1.gz")" ||
    fail "$what: man page"
  [ "$(zcat "$usr/share/man/man1/zelbatch.1.gz" | grep -c '^\.RB \[ \\-\\-auto\\-scale \]$')" = 2 ] ||
    fail "$what: --auto-scale not in the manual page's synopsis of render and convert"
  # zel32 opens any number of files and tells its version.
  local synopsis
  synopsis=$(zcat "$usr/share/man/man1/zel32.1.gz" | sed -n '/^\.SH SYNOPSIS/,/^\.SH /p')
  grep -qx '\.RI \[ FILE \]\.\.\.' <<<"$synopsis" || fail "$what: zel32's synopsis: $synopsis"
  for m in zel32 zelbatch; do
    grep -qx "\.B $m \\\\-\\\\-version" <<<"$(zcat "$usr/share/man/man1/$m.1.gz")" ||
      fail "$what: no --version in $m's manual page"
  done
  grep -q '^License: Expat$' "$usr/share/doc/zelvo-graphics/copyright" || fail "$what: licence"

  # Nothing installed names the folders it was built in.
  local paths=
  [ "$sanitized" = ON ] || paths=$(grep -rlaF -e "$build" -e "$source" "$usr" || true)
  [ -z "$paths" ] || fail "$what: build paths in $paths"

  # Both programs tell their version, without a display.
  for p in zel32 zelbatch; do
    local told
    told=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$usr/bin/$p" --version) ||
      fail "$what: $p --version failed"
    [ "$told" = "$p (Zelvo Graphics) $version" ] || fail "$what: $p --version says $told"
  done

  # The installed programs run and find their files.
  # The help is taken whole first: grep -q stops reading at its match, and the writer's broken
  # pipe would fail the pipeline.
  local help
  help=$("$usr/bin/zelbatch" --help) || fail "$what: zelbatch --help"
  grep -q '^Usage:' <<<"$help" || fail "$what: zelbatch --help"
  for cmd in render convert; do
    grep -q "^  zelbatch $cmd .*\[--auto-scale\]$" <<<"$help" ||
      fail "$what: zelbatch --help: no --auto-scale in the usage of $cmd"
  done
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

# Every resource compiled into the programs (the icon) is dated by the release, as the package's
# files are: a checkout's dates would make two clones build different programs. rcc writes each
# date as eight bytes in the resource table of the generated source.
release=$(sed -n 's/^set(ZEL_RELEASE_EPOCH \([0-9]*\))$/\1/p' "$source/packaging/Reproducible.cmake")
[ -n "$release" ] || fail "no ZEL_RELEASE_EPOCH in packaging/Reproducible.cmake"
want=$(printf '%016x' "$((${SOURCE_DATE_EPOCH:-$release} * 1000))" | sed 's/../0x&,/g; s/0x0\([0-9a-f]\)/0x\1/g')
mapfile -t qrcs < <(find "$build" -name 'qrc_*.cpp' | sort)
[ "${#qrcs[@]}" -ge 2 ] || fail "resources: fewer than two generated resource sources in $build"
for q in "${qrcs[@]}"; do
  dates=$(sed -n '/qt_resource_struct\[\]/,/^};/p' "$q" | grep -E '^(0x[0-9a-f]+,){8}$' | sort -u)
  [ "$dates" = "$want" ] || fail "resources: $q dated $dates, not by the release ($want)"
done
echo "-- resources dated by the release in ${#qrcs[@]} generated sources"

# Installed and packaged under umask 002, the folders must still be 0755.
(umask 002 && DESTDIR=$tmp/destdir "$cmake" --install "$build" --prefix /usr >/dev/null)
check_tree "$tmp/destdir/usr" "cmake-install"

# Makes the package into a folder of its own; further arguments go to cpack.
make_deb() {
  local out=$1
  shift
  (cd "$tmp" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" "$@" >/dev/null)
  ls "$out"/zelvo-graphics_*_*.deb
}
check_maintainer="Package Check <package-check@zelvo-graphics.invalid>"
# The maintainer the build names; without one no package is made, and cpack says why.
maintainer=$(sed -n 's/^ZEL_PACKAGE_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")
if [[ "$maintainer" =~ ^Unset\  ]]; then
  if refusal=$(cd "$tmp" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/package-unset" 2>&1); then
    fail "package: made without a maintainer"
  fi
  grep -q 'No package made: its maintainer must be "Name <address>"' <<<"$refusal" ||
    fail "package: no clear reason without a maintainer: $refusal"
  grep -q 'DZEL_PACKAGE_MAINTAINER' <<<"$refusal" || fail "package: the refusal does not say what to set"
  [ -z "$(find "$tmp/package-unset" -name '*.deb' 2>/dev/null)" ] || fail "package: a .deb without a maintainer"
  for bad in "" "Name" "Name <no-address>" "<a@b.c>"; do
    if (cd "$tmp" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/package-bad" \
      -D "CPACK_DEBIAN_PACKAGE_MAINTAINER=$bad" >/dev/null 2>&1); then
      fail "package: made with the maintainer \"$bad\""
    fi
  done
  maintainer=$check_maintainer
  by=(-D "CPACK_DEBIAN_PACKAGE_MAINTAINER=$maintainer")
else
  by=()
fi
# As a publisher makes it, with a maintainer named to cpack (for lintian, below); then as the
# build names it, twice, once under umask 002: the same bytes each time.
lint=$(make_deb "$tmp/package-lint" -D "CPACK_DEBIAN_PACKAGE_MAINTAINER=$check_maintainer")
deb=$(umask 022 && make_deb "$tmp/package" "${by[@]}")
sleep 1
again=$(umask 002 && make_deb "$tmp/package-again" "${by[@]}")
cmp "$deb" "$again" || fail "package: two packages of the same build differ (umask 022 and 002)"
dirs=$(dpkg-deb --fsys-tarfile "$again" | tar -tv | awk '/^d/ && $1 != "drwxr-xr-x" {print $1 " " $6}')
[ -z "$dirs" ] || fail "package: folders not 0755: $dirs"
# The files are dated by the changelog's newest entry.
dates=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time | awk '{print $4 " " $5}' | sort -u)
[ "$dates" = "2026-12-15 07:00:00" ] || fail "package: file dates $dates"
# Both tarballs in xz.
[ "$(ar t "$deb" | tr '\n' ' ')" = "debian-binary control.tar.xz data.tar.xz " ] ||
  fail "package: members $(ar t "$deb" | tr '\n' ' ')"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libqt6svg6 libc6; do
  grep -q "$lib" <<<"$depends" || fail "package: Depends lacks $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = zelvo-graphics ] || fail "package name"
# The maintainer is the one named, never a made-up address.
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] ||
  fail "package: Maintainer $(dpkg-deb -f "$deb" Maintainer), not $maintainer"
# The program's fonts are drawn with fonts-liberation.
[ "$(dpkg-deb -f "$deb" Recommends)" = fonts-liberation ] ||
  fail "package: Recommends $(dpkg-deb -f "$deb" Recommends)"
# Each output is taken whole before grep -q, which stops reading at its match: the writer's
# broken pipe would fail the pipeline.
grep -q 'graph files (.gra)' <<<"$(dpkg-deb -f "$deb" Description)" || fail "package: Description"
dpkg -x "$deb" "$tmp/unpacked"
check_tree "$tmp/unpacked/usr" "package"

# Hardened as Debian builds: a read-only relocation table bound at start, stack protection,
# and the checked variants of the C library's functions.
for p in zel32 zelbatch; do
  bin=$tmp/unpacked/usr/bin/$p
  grep -q GNU_RELRO <<<"$(readelf -lW "$bin")" || fail "package: $p has no RELRO"
  readelf -dW "$bin" | grep -Eq 'BIND_NOW|FLAGS.*NOW' || fail "package: $p not bound now"
  syms=$(readelf --dyn-syms -W "$bin")
  grep -q '__stack_chk_fail' <<<"$syms" || fail "package: $p without stack protection"
  [ "$sanitized" = ON ] || grep -Eq '__[a-z0-9_]+_chk(@|$| )' <<<"$syms" ||
    fail "package: $p without fortified functions"
done

# lintian's verdict on the package as a publisher makes it: no error and no warning. What it
# still says at lower levels is printed.
if [ "$sanitized" = ON ]; then
  echo "OK: $(basename "$deb")"
  exit 0
fi
report=$(lintian --no-cfg --fail-on none --display-info "$lint" 2>&1 |
  grep -v 'running with root privileges is not recommended') || true
[ "$(dpkg-deb -f "$lint" Maintainer)" = "$check_maintainer" ] ||
  fail "package: cpack's maintainer not taken"
changelog=$(dpkg-deb --fsys-tarfile "$lint" | tar -xOf - ./usr/share/doc/zelvo-graphics/changelog.gz | zcat)
grep -q "^ -- $check_maintainer  " <<<"$changelog" || fail "package: changelog not signed by the maintainer"
if grep -Eq '^[EW]: ' <<<"$report"; then
  fail "package: lintian: $report"
fi
[ -z "$report" ] || printf 'lintian (informational):\n%s\n' "$report"
echo "OK: $(basename "$deb")"
