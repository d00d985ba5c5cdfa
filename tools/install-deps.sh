#!/usr/bin/env bash
# Installs everything the build and the test bed need on a Debian 12 machine (run as root).
# Idempotent: packages already present are kept, target libraries already built are not rebuilt.
set -euo pipefail

DEPS_PREFIX=${DEPS_PREFIX:-/opt/z7deps}
SRC_CACHE=${SRC_CACHE:-/var/cache/z7deps-src}
HOST=i686-w64-mingw32

log() { printf '[deps] %s\n' "$*"; }

need_apt_update=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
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
  apt-get update -qq
  [ ${#missing[@]} -eq 0 ] || apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

mkdir -p "$DEPS_PREFIX/include" "$DEPS_PREFIX/lib" "$SRC_CACHE"
JOBS=$(nproc)
CC=$HOST-gcc-posix
CXX=$HOST-g++-posix
AR=$HOST-ar

fetch_source() { # $1: Debian source package, unpacked once into $SRC_CACHE
  local pkg=$1
  if [ ! -f "$SRC_CACHE/.stamp-$pkg" ]; then
    (cd "$SRC_CACHE" && apt-get source -qq "$pkg" >/dev/null 2>&1) || { log "apt-get source $pkg failed"; exit 1; }
    touch "$SRC_CACHE/.stamp-$pkg"
  fi
}

# zlib (headers and static library come from Debian's MinGW package; the source gives contrib/minizip)
if [ ! -f "$DEPS_PREFIX/lib/libminizip.a" ]; then
  fetch_source zlib
  zdir=$(find "$SRC_CACHE" -maxdepth 1 -type d -name 'zlib-*' | head -n1)
  log "building minizip from $zdir"
  b=$(mktemp -d)
  for f in unzip ioapi iowin32; do
    $CC -O2 -DUNICODE -D_UNICODE -I/usr/$HOST/include -c "$zdir/contrib/minizip/$f.c" -o "$b/$f.o"
  done
  $AR rcs "$DEPS_PREFIX/lib/libminizip.a" "$b"/*.o
  mkdir -p "$DEPS_PREFIX/include/minizip"
  cp "$zdir"/contrib/minizip/{unzip.h,ioapi.h,iowin32.h,crypt.h} "$DEPS_PREFIX/include/minizip/"
  rm -rf "$b"
fi

# libpng
if [ ! -f "$DEPS_PREFIX/lib/libpng16.a" ]; then
  fetch_source libpng1.6
  pdir=$(find "$SRC_CACHE" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n1)
  log "building libpng from $pdir"
  b=$(mktemp -d)
  cp "$pdir/scripts/pnglibconf.h.prebuilt" "$b/pnglibconf.h"
  for f in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans pngwio pngwrite pngwtran pngwutil; do
    $CC -O2 -I"$b" -I"$pdir" -I/usr/$HOST/include -c "$pdir/$f.c" -o "$b/$f.o"
  done
  $AR rcs "$DEPS_PREFIX/lib/libpng16.a" "$b"/*.o
  cp "$pdir/png.h" "$pdir/pngconf.h" "$b/pnglibconf.h" "$DEPS_PREFIX/include/"
  rm -rf "$b"
fi

# Boost 1.81: headers, and the compiled Filesystem library
if [ ! -f "$DEPS_PREFIX/lib/libboost_filesystem.a" ]; then
  fetch_source boost1.81
  bdir=$(find "$SRC_CACHE" -maxdepth 1 -type d -name 'boost1.81-*' | head -n1)
  log "building Boost.Filesystem from $bdir"
  rm -rf "$DEPS_PREFIX/include/boost"
  # The source tree keeps each library's headers in libs/<name>/include: merge them into one tree.
  find "$bdir/libs" -maxdepth 3 -type d -name include | while read -r inc; do
    cp -r "$inc/." "$DEPS_PREFIX/include/"
  done
  b=$(mktemp -d)
  for f in "$bdir"/libs/filesystem/src/*.cpp; do
    $CXX -O2 -std=c++17 -DBOOST_FILESYSTEM_STATIC_LINK=1 -DBOOST_FILESYSTEM_SOURCE -DBOOST_FILESYSTEM_NO_CXX20_ATOMIC_REF \
      -D_WIN32_WINNT=0x0601 -I"$DEPS_PREFIX/include" -I"$bdir/libs/filesystem/src" -c "$f" -o "$b/$(basename "$f" .cpp).o"
  done
  $AR rcs "$DEPS_PREFIX/lib/libboost_filesystem.a" "$b"/*.o
  rm -rf "$b"
fi

log "done: $DEPS_PREFIX"
