#!/usr/bin/env bash
# One command from a fresh Debian 12 machine (as root) to setup.exe running under Wine.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
export BUILD_DIR=${BUILD_DIR:-$root/build}
bash "$here/install-deps.sh"
# Only what the main job needs: both programs, the demo package and its container writer.
bash "$here/build.sh" demo
. "$here/wine-env.sh"
z7_begin_run || exit 1
z7_lasting_prefix
z7_check_32bit_windows "$BUILD_DIR/tools/probe32.exe" || exit 1
args=()
[ -z "${DISPLAY:-}" ] && args=(/QUIET)
z7_start_display
z7_start_wineserver
# The demo package goes beside setup.exe, where it looks for its containers ("bin\<name>.qpk").
wine "$BUILD_DIR/tools/make_demo_container.exe" "$(winepath -w "$BUILD_DIR")" "$(winepath -w "$BUILD_DIR/bin")"
set +e
wine "$BUILD_DIR/bin/setup.exe" "${args[@]}"
rc=$?
set -e
echo "setup.exe ended with exit code $rc"
# What was installed and where: the product's registry values and the files under its folder.
echo "Registry HKLM\SOFTWARE\PARVO (32-bit view):"
wine reg query 'HKLM\SOFTWARE\PARVO' /reg:32 2>/dev/null | tr -d '\r' | sed -n 's/^ *\(.*REG_.*\)$/  \1/p' || true
path=$(wine reg query 'HKLM\SOFTWARE\PARVO' /v Path /reg:32 2>/dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p')
if [ -n "$path" ]; then
  unix=$(winepath -u "$path" 2>/dev/null)
  echo "Files under $path:"
  (cd "$unix" && find . -type f | sed 's|^\./|  |' | sort) || true
fi
exit $rc
