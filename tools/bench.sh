#!/usr/bin/env bash
# Runs the benchmarks under the test bed's Wine prefix and display (Xvfb when there is none).
# Usage: tools/bench.sh [rounds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$root/build}
bash "$here/install-deps.sh"
bash "$here/build.sh" --tests
. "$here/wine-env.sh"
z7_make_prefix
trap z7_stop EXIT
z7_start_display
z7_start_wineserver
wine "$BUILD_DIR/bench/bench_unpack.exe"
wine "$BUILD_DIR/bench/bench_setup.exe" "${1:-5}"
wine "$BUILD_DIR/bench/bench_svg.exe"
