#!/usr/bin/env bash
# One command from a fresh Debian 12 machine (as root) to every test run under Wine.
# Extra arguments go to ctest (for example: -R utility).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$root/build}
bash "$here/install-deps.sh"
# The build runs first, so that compile errors are reported on any machine.
bash "$here/build.sh" --tests
. "$here/wine-env.sh"
z7_begin_run || exit 1
# Every run gets its own copy of the template prefix: a killed or failed run leaves nothing behind
# that the next one would see.
z7_fresh_prefix
z7_check_32bit_windows "$BUILD_DIR/tools/probe32.exe" || exit 1
if emulator=$(z7_emulator); then
  echo "[testbed] 32-bit programs run under user-mode emulation here ($emulator): several times slower"
fi
z7_start_display
z7_start_wineserver
cd "$BUILD_DIR"
z7_run_tests "$@"
