#!/usr/bin/env bash
# Configures and builds the tree for 32-bit Windows.
# Usage: tools/build.sh [--tests] [target...]   (no target: everything configured)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$root/build}
options=()
if [ "${1:-}" = "--tests" ]; then options+=(-DZ7_BUILD_TESTS=ON); shift; fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
deps=$(bash "$here/install-deps.sh" --prefix)
cmake -S "$root" -B "$BUILD_DIR" "${gen[@]}" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
      -DDEPS_PREFIX="$deps" "${options[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${targets[@]}"
