#!/usr/bin/env bash
# The test bed's own checks, run on the host: the 32-bit check names its cause in one line, display
# numbers are never shared between runs, and a killed run's prefix is removed by the next run.
# Usage: testbed_test.sh <source root> <build dir>
set -u
root=$1
export BUILD_DIR=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
passed=0 failed=0
check() { # $1: description, $2: 0 when it held
  if [ "$2" = 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $1"; fi
}

# --- the 32-bit check, with stand-ins for Wine's 32-bit loader ---------------------------------
# A file the kernel cannot execute: exactly what a 32-bit ELF program gives on a machine without
# IA-32 emulation ("Exec format error").
printf '\x7fELF\x01\x01\x01\x00garbage-that-is-no-program' > "$scratch/loader-noexec"
chmod +x "$scratch/loader-noexec"
printf '#!/bin/sh\necho wine-8.0\n' > "$scratch/loader-ok"
printf '#!/bin/sh\nsleep 30\n' > "$scratch/loader-hangs"
chmod +x "$scratch/loader-ok" "$scratch/loader-hangs"

run_check() { # $1: loader; prints the check's stderr, returns its status
  (Z7_WINE32_LOADER=$1 Z7_WINE32_START_LIMIT=2; . "$root/tools/wine-env.sh"; z7_check_32bit) 2>&1
}
out=$(run_check "$scratch/loader-noexec"); rc=$?
check "a loader that cannot execute fails the check" $([ $rc -ne 0 ] && echo 0 || echo 1)
check "one line" $([ "$(printf '%s\n' "$out" | wc -l)" = 1 ] && echo 0 || echo 1)
check "the line names the cause and what the tests need: $out" \
  $(case "$out" in *"does not run 32-bit x86 code"*"Exec format error"*"need a machine that runs 32-bit"*) echo 0;; *) echo 1;; esac)
out=$(run_check "$scratch/loader-ok"); rc=$?
check "a working loader passes silently" $([ $rc -eq 0 ] && [ -z "$out" ] && echo 0 || echo 1)
out=$(run_check "$scratch/loader-hangs"); rc=$?
check "a loader that does not answer fails with its cause: $out" \
  $([ $rc -ne 0 ] && case "$out" in *"did not answer"*) echo 0;; *) echo 1;; esac || echo 1)
out=$(run_check "$scratch/no-such-loader"); rc=$?
check "a missing loader is named: $out" \
  $([ $rc -ne 0 ] && case "$out" in *"loader"*"missing"*) echo 0;; *) echo 1;; esac || echo 1)

# The fallback to user-mode emulation is asked for only by "Exec format error"; when it is off or
# cannot be set up, the check's own line still names the cause.
run_ensure() { # $1: loader; prints stderr, returns the status
  (Z7_WINE32_LOADER=$1 Z7_WINE32_START_LIMIT=2 Z7_NO_EMULATION=1; . "$root/tools/wine-env.sh"; z7_ensure_32bit) 2>&1
}
out=$(run_ensure "$scratch/loader-noexec"); rc=$?
check "without emulation a loader that cannot execute still fails: $out" \
  $([ $rc -ne 0 ] && case "$out" in *"emulation is turned off"*"does not run 32-bit x86 code"*"Exec format error"*) echo 0;; *) echo 1;; esac || echo 1)
out=$(run_ensure "$scratch/loader-hangs"); rc=$?
check "a loader that does not answer is not handed to the emulator: $out" \
  $([ $rc -ne 0 ] && case "$out" in *"user-mode emulation"*) echo 1;; *"did not answer"*) echo 0;; *) echo 1;; esac || echo 1)
out=$(run_ensure "$scratch/loader-ok"); rc=$?
check "a working loader passes silently through the fallback" $([ $rc -eq 0 ] && [ -z "$out" ] && echo 0 || echo 1)

# --- Z7_EMULATE=1: the emulated road on a machine that runs 32-bit code itself ---------------------
# The registration goes to a folder of the test's own and the emulator is a stand-in: what is
# checked is the decision (register although the loader runs, say so, take it back at the end, and
# leave a registration that the run did not make).
printf '#!/bin/sh\necho "qemu-i386 version stand-in"\n' > "$scratch/qemu-stand-in"
chmod +x "$scratch/qemu-stand-in"
binfmt="$scratch/binfmt"
run_forced() { # prints stderr; the registration's state during the run goes to $scratch/during
  mkdir -p "$binfmt"
  (Z7_WINE32_LOADER=$scratch/loader-ok Z7_WINE32_START_LIMIT=2 Z7_EMULATE=1 Z7_BINFMT=$binfmt
   . "$root/tools/wine-env.sh"
   z7_fetch_emulator() { echo "$scratch/qemu-stand-in"; }
   z7_register_emulator() { printf 'enabled\ninterpreter %s\n' "$1" > "$Z7_BINFMT/$Z7_BINFMT_NAME"; }
   z7_ensure_32bit || exit 1
   z7_emulator > "$scratch/during" || echo none > "$scratch/during"
   z7_stop_forced_emulation) 2>&1
}
if [ "$(id -u)" = 0 ]; then
  rm -rf "$binfmt"
  out=$(run_forced); rc=$?
  check "Z7_EMULATE=1 registers the emulator although the loader runs: $out" \
    $([ $rc -eq 0 ] && [ "$(cat "$scratch/during")" = "$scratch/qemu-stand-in" ] && echo 0 || echo 1)
  check "it says the road is forced: $out" $(case "$out" in *"Z7_EMULATE=1"*"emulation"*) echo 0;; *) echo 1;; esac)
  check "the run's end takes the registration back" \
    $([ "$(cat "$binfmt/z7-i386")" = "-1" ] && echo 0 || echo 1)
  rm -rf "$binfmt"; mkdir -p "$binfmt"
  printf 'enabled\ninterpreter /earlier/qemu-i386\n' > "$binfmt/z7-i386"
  out=$(run_forced); rc=$?
  check "a registration the run did not make is used and kept: $out" \
    $([ $rc -eq 0 ] && [ "$(cat "$scratch/during")" = /earlier/qemu-i386 ] &&
      grep -q '^enabled' "$binfmt/z7-i386" && echo 0 || echo 1)
fi
out=$(Z7_NO_EMULATION=1 run_forced); rc=$?
check "Z7_EMULATE=1 with Z7_NO_EMULATION=1 is refused with both named: $out" \
  $([ $rc -ne 0 ] && case "$out" in *Z7_EMULATE=1*Z7_NO_EMULATION=1*) echo 0;; *) echo 1;; esac || echo 1)

# --- display numbers: two runs at once get different displays ------------------------------------
if command -v Xvfb >/dev/null; then
  d1=$(cd "$scratch" && (unset DISPLAY; . "$root/tools/wine-env.sh"; wineserver() { :; }; wine() { :; }
       z7_start_display >/dev/null 2>&1; echo "$DISPLAY $Z7_XVFB_PID") & wait)
  d2=$(cd "$scratch" && (unset DISPLAY; . "$root/tools/wine-env.sh"; wineserver() { :; }; wine() { :; }
       z7_start_display >/dev/null 2>&1; echo "$DISPLAY $Z7_XVFB_PID"))
  check "both displays started ($d1 / $d2)" $([ -n "${d1%% *}" ] && [ -n "${d2%% *}" ] && echo 0 || echo 1)
  check "two runs never share a display ($d1 / $d2)" $([ "${d1%% *}" != "${d2%% *}" ] && echo 0 || echo 1)
  kill "${d1##* }" "${d2##* }" 2>/dev/null
fi

# --- a killed run's prefix is removed by the next run --------------------------------------------
fake_build="$scratch/build"
mkdir -p "$fake_build/wineprefix-template"
# A ready template names the revision of the test bed that made it.
sed -n 's/^Z7_TEMPLATE_REVISION=//p' "$root/tools/wine-env.sh" >"$fake_build/wineprefix-template/.z7-ready"
touch "$fake_build/wineprefix-template/system.reg"
sleep 0 & dead=$!; wait $dead
mkdir -p "$fake_build/wineprefix-run.$dead/drive_c"
touch "$fake_build/wineprefix-run.$dead/drive_c/left-by-a-killed-run"
(
  BUILD_DIR=$fake_build; unset WINEPREFIX; . "$root/tools/wine-env.sh"; wineserver() { :; }
  z7_fresh_prefix
  echo "$WINEPREFIX" > "$scratch/run-prefix"
  [ -f "$WINEPREFIX/system.reg" ] && touch "$scratch/copied"
  touch "$WINEPREFIX/written-by-this-run"
  z7_stop
)
check "the killed run's prefix is gone" $([ ! -e "$fake_build/wineprefix-run.$dead" ] && echo 0 || echo 1)
check "the run got a copy of the template" $([ -e "$scratch/copied" ] && echo 0 || echo 1)
check "the run's own prefix is removed at its end" $([ ! -e "$(cat "$scratch/run-prefix")" ] && echo 0 || echo 1)
check "the template is untouched" $([ ! -e "$fake_build/wineprefix-template/written-by-this-run" ] && echo 0 || echo 1)

echo "testbed: $passed passed, $failed failed"
[ $failed = 0 ]
