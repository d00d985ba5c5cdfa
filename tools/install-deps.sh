#!/usr/bin/env bash
# Installs everything the build and the test bed need on a Debian 12 machine (run as root).
# Idempotent: packages already present are kept, target libraries already built are not rebuilt.
set -euo pipefail

# The target libraries go into a folder named after what built them (the source package versions and
# this script), built under a lock in a scratch folder and renamed into place when whole; the file
# "current" names the folder in use. So a second run, a concurrent one, or a run after a change of
# versions never reads half-written headers.
# Usage: install-deps.sh            installs and builds what is missing
#        install-deps.sh --prefix   also prints the folder of the target libraries (on stdout)
DEPS_ROOT=${DEPS_ROOT:-/opt/z7deps}
SRC_CACHE=${SRC_CACHE:-/var/cache/z7deps-src}
HOST=i686-w64-mingw32
print_prefix=0
[ "${1:-}" = "--prefix" ] && print_prefix=1

log() { printf '[deps] %s\n' "$*" >&2; }
. "$(dirname "$0")/package-lock.sh"

# Quick path for the build script: nothing to install when the stamp still matches.
if [ $print_prefix = 1 ] && [ -f "$DEPS_ROOT/current" ] && [ -f "$DEPS_ROOT/current.script" ] &&
   cmp -s "$0" "$DEPS_ROOT/current.script"; then
  cat "$DEPS_ROOT/current"
  exit 0
fi

# Everything below installs packages or writes under $DEPS_ROOT: without root, apt and dpkg would
# only fail one by one on their locks.
if [ "$(id -u)" != 0 ]; then
  log "the set-up needs root: it installs Debian packages and builds the target libraries into $DEPS_ROOT."
  log "run the command again as root, for example: sudo bash tools/test.sh (or tools/main.sh, or $0)"
  exit 1
fi

need_apt_update=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  z7_package_command dpkg --add-architecture i386
  need_apt_update=1
fi
if ! grep -rqs 'deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  cat > /etc/apt/sources.list.d/z7-deb-src.sources <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  need_apt_update=1
fi

PKGS=(g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-i686-dev
      libz-mingw-w64-dev wine wine64 wine32:i386 xvfb xauth fonts-wine wixl msitools ccache cmake ninja-build
      googletest dpkg-dev file xdotool imagemagick python3 python3-pil
      tango-icon-theme adwaita-icon-theme)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ $need_apt_update = 1 ]; then
  log "installing: ${missing[*]:-(sources only)}"
  export DEBIAN_FRONTEND=noninteractive
  z7_package_command apt-get update -qq >&2
  [ ${#missing[@]} -eq 0 ] || z7_package_command apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi


# The versions apt-get source fetches now, and this script: together they name the build.
src_version() { apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/{print $2}' | sort -V | tail -n1; }
declare -A VER
for pkg in zlib libpng1.6 boost1.81 expat; do
  VER[$pkg]=$(src_version "$pkg")
  [ -n "${VER[$pkg]}" ] || { log "no source package $pkg (deb-src missing?)"; exit 1; }
done
# The recipe is the part of this script between the two "recipe" lines: a change elsewhere (how
# packages are installed) builds nothing again.
recipe=$(sed -n '/^# --- recipe of the target libraries ---$/,/^# --- end of the recipe ---$/p' "$0" | sha256sum | cut -c1-16)
stamp="zlib=${VER[zlib]} libpng1.6=${VER[libpng1.6]} boost1.81=${VER[boost1.81]} expat=${VER[expat]} recipe=$recipe"
DEPS_PREFIX="$DEPS_ROOT/v-$(printf '%s' "$stamp" | sha256sum | cut -c1-16)"

mkdir -p "$DEPS_ROOT" "$SRC_CACHE"
exec 8>"$DEPS_ROOT/.lock"
flock 8

fetch_source() { # $1: Debian source package, unpacked once per version under $SRC_CACHE; prints the folder
  local pkg=$1 ver=${VER[$1]} dir
  dir="$SRC_CACHE/$pkg-$ver"
  if [ ! -f "$dir/.z7-complete" ]; then
    rm -rf "$dir"; mkdir -p "$dir"
    (cd "$dir" && apt-get source -qq "$pkg=$ver" >/dev/null 2>&1) || { log "apt-get source $pkg=$ver failed"; exit 1; }
    touch "$dir/.z7-complete"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n1
}

# --- recipe of the target libraries ---
if [ ! -f "$DEPS_PREFIX/STAMP" ]; then
  log "building the target libraries into $DEPS_PREFIX ($stamp)"
  out="$DEPS_PREFIX.new"
  rm -rf "$out"
  mkdir -p "$out/include" "$out/lib"
  JOBS=$(nproc)
  CC=$HOST-gcc-posix
  CXX=$HOST-g++-posix
  AR=$HOST-ar

  # zlib (headers and static library come from Debian's MinGW package; the source gives contrib/minizip)
  zdir=$(fetch_source zlib)
  log "building minizip from $zdir"
  b=$(mktemp -d)
  for f in unzip ioapi iowin32; do
    $CC -O2 -DUNICODE -D_UNICODE -I/usr/$HOST/include -c "$zdir/contrib/minizip/$f.c" -o "$b/$f.o"
  done
  $AR rcs "$out/lib/libminizip.a" "$b"/*.o
  mkdir -p "$out/include/minizip"
  cp "$zdir"/contrib/minizip/{unzip.h,ioapi.h,iowin32.h,crypt.h} "$out/include/minizip/"
  rm -rf "$b"

  # libpng
  pdir=$(fetch_source libpng1.6)
  log "building libpng from $pdir"
  b=$(mktemp -d)
  cp "$pdir/scripts/pnglibconf.h.prebuilt" "$b/pnglibconf.h"
  for f in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans pngwio pngwrite pngwtran pngwutil; do
    $CC -O2 -I"$b" -I"$pdir" -I/usr/$HOST/include -c "$pdir/$f.c" -o "$b/$f.o"
  done
  $AR rcs "$out/lib/libpng16.a" "$b"/*.o
  cp "$pdir/png.h" "$pdir/pngconf.h" "$b/pnglibconf.h" "$out/include/"
  rm -rf "$b"

  # Boost 1.81: headers, and the compiled Filesystem library
  bdir=$(fetch_source boost1.81)
  log "building Boost.Filesystem from $bdir"
  # The source tree keeps each library's headers in libs/<name>/include: merge them into one tree.
  find "$bdir/libs" -maxdepth 3 -type d -name include | while read -r inc; do
    cp -r "$inc/." "$out/include/"
  done
  b=$(mktemp -d)
  # A few at a time: the machine may have two cores only. xargs fails when any compilation fails.
  export CXX out bdir b
  find "$bdir/libs/filesystem/src" -maxdepth 1 -name '*.cpp' -print0 | xargs -0 -P "$JOBS" -I{} sh -c \
    '$CXX -O2 -std=c++17 -DBOOST_FILESYSTEM_STATIC_LINK=1 -DBOOST_FILESYSTEM_SOURCE -DBOOST_FILESYSTEM_NO_CXX20_ATOMIC_REF \
      -D_WIN32_WINNT=0x0601 -I"$out/include" -I"$bdir/libs/filesystem/src" -c "$1" -o "$b/$(basename "$1" .cpp).o"' _ {}
  $AR rcs "$out/lib/libboost_filesystem.a" "$b"/*.o
  rm -rf "$b"

  # libexpat: wide characters (XML_Char is wchar_t, so names and text arrive as UTF-16), namespaces,
  # static. Users compile with XML_STATIC, XML_UNICODE and XML_UNICODE_WCHAR_T too (the CMake target
  # says so): the header's types depend on them.
  edir=$(fetch_source expat)
  [ -d "$edir/expat/lib" ] && edir="$edir/expat"
  log "building libexpat from $edir"
  b=$(mktemp -d)
  cat > "$b/expat_config.h" <<'ECFG'
#ifndef EXPAT_CONFIG_H
#define EXPAT_CONFIG_H 1
#define BYTEORDER 1234
#define HAVE_MEMORY_H 1
#define HAVE_STDINT_H 1
#define HAVE_STDLIB_H 1
#define HAVE_STRING_H 1
#define STDC_HEADERS 1
#define XML_CONTEXT_BYTES 1024
#define XML_DTD 1
#define XML_NS 1
#endif
ECFG
  for f in xmlparse xmlrole xmltok; do
    $CC -O2 -DXML_STATIC -DXML_UNICODE -DXML_UNICODE_WCHAR_T -I"$b" -I"$edir/lib" -I/usr/$HOST/include \
        -c "$edir/lib/$f.c" -o "$b/$f.o"
  done
  $AR rcs "$out/lib/libexpatw.a" "$b"/*.o
  cp "$edir/lib/expat.h" "$edir/lib/expat_external.h" "$out/include/"
  rm -rf "$b"

  printf '%s\n' "$stamp" > "$out/STAMP"
  mv "$out" "$DEPS_PREFIX"
fi
# --- end of the recipe ---

# Name the folder in use (written whole, then renamed over the old name).
printf '%s\n' "$DEPS_PREFIX" > "$DEPS_ROOT/current.tmp"
mv "$DEPS_ROOT/current.tmp" "$DEPS_ROOT/current"
cp "$0" "$DEPS_ROOT/current.script.tmp"
mv "$DEPS_ROOT/current.script.tmp" "$DEPS_ROOT/current.script"
log "done: $DEPS_PREFIX"
[ $print_prefix = 0 ] || printf '%s\n' "$DEPS_PREFIX"
