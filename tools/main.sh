#!/usr/bin/env bash
# One command from a fresh Debian 12 machine (as root) to setup.exe running under Wine.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$root/build}
bash "$here/install-deps.sh"
bash "$here/build.sh"
. "$here/wine-env.sh"
z7_make_prefix
trap z7_stop EXIT
args=()
if [ -z "${DISPLAY:-}" ]; then
  z7_start_display
  args=(/QUIET)
fi
z7_start_wineserver
set +e
wine "$BUILD_DIR/bin/setup.exe" "${args[@]}"
rc=$?
set -e
echo "setup.exe ended with exit code $rc"
exit $rc
