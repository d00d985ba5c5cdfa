#!/usr/bin/env bash
# Runs a Windows program under the project's Wine prefix (used by ctest as the cross-compiling emulator).
# A test program that ends in the middle of its tests (exit(0) or ExitProcess in a test, a process
# that is ended from outside) may still end with exit code 0: GoogleTest is told where its premature-exit
# file goes, which it makes as the tests start and removes only when they all ended; a file left behind
# fails the run here, whatever the exit code. Programs that are not GoogleTest's never make the file.
set -u
here=$(cd "$(dirname "$0")" && pwd)
BUILD_DIR=${BUILD_DIR:-$(cd "$here/.." && pwd)/build}
. "$here/wine-env.sh"
marker=$(mktemp -u "${TMPDIR:-/tmp}/z7-early-end.XXXXXXXX")
# Wine's drive Z: is the host's root.
export TEST_PREMATURE_EXIT_FILE="Z:${marker//\//\\}"
wine "$@"
rc=$?
if [ -e "$marker" ]; then
  rm -f "$marker"
  echo "[test runner] $(basename "${1:-program}") ended before its tests did (exit code $rc): the test whose" \
       "[ RUN      ] line has no result above ended the process" >&2
  [ $rc -ne 0 ] || rc=1
fi
exit $rc
