#!/usr/bin/env bash
# Configures and builds the tree for 32-bit Windows. Usage: tools/build.sh [--tests]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$root/build}
tests=OFF
[ "${1:-}" = "--tests" ] && tests=ON
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
cmake -S "$root" -B "$BUILD_DIR" "${gen[@]}" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DZ7_BUILD_TESTS=$tests >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
