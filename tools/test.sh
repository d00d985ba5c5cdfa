#!/usr/bin/env bash
# One command from a fresh Debian 12 machine (as root) to every test run under Wine.
# Extra arguments go to ctest (for example: -R utility).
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
cd "$BUILD_DIR"
# The test executables share one prefix (registry, system folder stand-ins): run them one after another.
ctest --output-on-failure -j "${Z7_TEST_JOBS:-1}" "$@"
