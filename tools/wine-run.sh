#!/usr/bin/env bash
# Runs a Windows program under the project's Wine prefix (used by ctest as the cross-compiling emulator).
set -u
here=$(cd "$(dirname "$0")" && pwd)
BUILD_DIR=${BUILD_DIR:-$(cd "$here/.." && pwd)/build}
. "$here/wine-env.sh"
exec wine "$@"
