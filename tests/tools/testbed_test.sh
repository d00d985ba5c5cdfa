#!/usr/bin/env bash
# The test bed's own checks, run on the host: the 32-bit check names its cause in one line, display
# numbers are never shared between runs, and a killed run's prefix is removed by the next run.
# Usage: testbed_test.sh <source root> <build dir>
set -u
root=$1
export BUILD_DIR=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Every check works on folders of its own: the machine's emulator registration and the mark of a
# forced one stay as they are, whatever the checks do and however they end.
machine_mark=$(unset Z7_EMULATOR_ROOT Z7_FORCED_MARK; . "$root/tools/user-emulation.sh"; echo "$Z7_FORCED_MARK")
export Z7_EMULATOR_ROOT=$scratch/emulator Z7_BINFMT=$scratch/binfmt
unset Z7_FORCED_MARK
mark_state() { # what the machine's mark and its lock are now: name, inode, size, change time, or absent
  local f
  for f in "$machine_mark" "$machine_mark.lock" "$machine_mark.new"; do
    stat -c '%n %i %s %z %y' "$f" 2>/dev/null || echo "$f absent"
  done
}
machine_mark_before=$(mark_state)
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
   Z7_EMULATOR_ROOT=$scratch/emulator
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

# --- a forced registration is never left behind ---------------------------------------------------
# Stand-ins as above; the mark and the registration live in folders of the test's own.
if [ "$(id -u)" = 0 ]; then
  forced_env() { # the variables of a forced run against the test's own folders
    Z7_WINE32_START_LIMIT=2 Z7_EMULATE=1 Z7_BINFMT=$binfmt Z7_EMULATOR_ROOT=$scratch/emulator
    . "$root/tools/wine-env.sh"
    z7_fetch_emulator() { echo "$scratch/qemu-stand-in"; }
    z7_register_emulator() { printf 'enabled\ninterpreter %s\n' "$1" > "$Z7_BINFMT/$Z7_BINFMT_NAME"; }
    wineserver() { :; }
  }
  registered() { grep -qs '^enabled' "$binfmt/z7-i386"; }
  # A loader that runs natively at the first check and fails the one after the registration.
  cat > "$scratch/loader-once" <<STANDIN
#!/bin/sh
[ -e "$scratch/checked" ] && exit 3
touch "$scratch/checked"
echo wine-8.0
STANDIN
  chmod +x "$scratch/loader-once"

  rm -rf "$binfmt" "$scratch/emulator" "$scratch/checked"; mkdir -p "$binfmt"
  out=$( (Z7_WINE32_LOADER=$scratch/loader-once; forced_env; z7_begin_run || exit 1; echo "went on") 2>&1); rc=$?
  check "a run whose check fails after the forced registration fails: $out" \
    $([ $rc -ne 0 ] && case "$out" in *"went on"*) echo 1;; *) echo 0;; esac || echo 1)
  check "and takes the registration back as it exits" $(registered && echo 1 || echo 0)

  rm -rf "$binfmt" "$scratch/emulator"; mkdir -p "$binfmt"
  (Z7_WINE32_LOADER=$scratch/loader-ok; forced_env; z7_begin_run || exit 1; touch "$scratch/running"
   sleep 30 & wait) >/dev/null 2>&1 &
  victim=$!
  for _ in $(seq 100); do [ -e "$scratch/running" ] && break; sleep 0.1; done
  check "a forced run is under way" $([ -e "$scratch/running" ] && registered && echo 0 || echo 1)
  kill -TERM "$victim"; wait "$victim" 2>/dev/null
  check "a forced run ended by SIGTERM takes its registration back" $(registered && echo 1 || echo 0)

  rm -rf "$binfmt" "$scratch/emulator" "$scratch/running"; mkdir -p "$binfmt"
  (Z7_WINE32_LOADER=$scratch/loader-ok; forced_env; z7_begin_run || exit 1; touch "$scratch/running"
   sleep 30 & wait) >/dev/null 2>&1 &
  victim=$!
  for _ in $(seq 100); do [ -e "$scratch/running" ] && break; sleep 0.1; done
  kill -KILL "$victim"; wait "$victim" 2>/dev/null
  check "a forced run killed outright leaves its registration, marked with what it registered" \
    $(registered && grep -qxF "interpreter $scratch/qemu-stand-in" "$scratch/emulator/z7-i386.forced" && echo 0 || echo 1)
  out=$( (Z7_WINE32_LOADER=$scratch/loader-ok; forced_env; unset Z7_EMULATE; z7_ensure_32bit) 2>&1); rc=$?
  check "the next run takes the left registration back and says so: $out" \
    $([ $rc -eq 0 ] && ! registered && [ ! -e "$scratch/emulator/z7-i386.forced" ] &&
      case "$out" in *"took back"*"Z7_EMULATE=1"*"$victim"*) echo 0;; *) echo 1;; esac || echo 1)

  rm -rf "$binfmt" "$scratch/emulator"; mkdir -p "$binfmt"
  printf 'enabled\ninterpreter /machine/qemu-i386\n' > "$binfmt/z7-i386"
  out=$( (Z7_WINE32_LOADER=$scratch/loader-ok; forced_env; unset Z7_EMULATE; z7_ensure_32bit) 2>&1); rc=$?
  check "a registration without a mark is the machine's own and stays: $out" \
    $([ $rc -eq 0 ] && registered && [ -z "$out" ] && echo 0 || echo 1)

  # A killed forced run's mark, and since then the machine registered an emulator of its own: the
  # leftover mark goes, the registration it does not name stays.
  sleep 0 & dead=$!; wait $dead
  for named in "interpreter $scratch/qemu-stand-in" ""; do
    rm -rf "$binfmt" "$scratch/emulator"; mkdir -p "$binfmt" "$scratch/emulator"
    printf 'enabled\ninterpreter /machine/qemu-i386\n' > "$binfmt/z7-i386"
    printf '%s\n%s 12345\n' "$named" "$dead" > "$scratch/emulator/z7-i386.forced"
    out=$( (Z7_WINE32_LOADER=$scratch/loader-ok; forced_env; unset Z7_EMULATE; z7_ensure_32bit) 2>&1); rc=$?
    check "a leftover mark (${named:-naming nothing}) leaves a registration it does not name: $out" \
      $([ $rc -eq 0 ] && registered && [ ! -e "$scratch/emulator/z7-i386.forced" ] &&
        case "$out" in *"dropped the mark"*"$dead"*"stays"*) echo 0;; *) echo 1;; esac || echo 1)
  done

  # Two forced runs share one registration: the first to end leaves it to the other.
  rm -rf "$binfmt" "$scratch/emulator" "$scratch/running"; mkdir -p "$binfmt"
  (Z7_WINE32_LOADER=$scratch/loader-ok; forced_env; z7_begin_run || exit 1; touch "$scratch/running"
   sleep 30 & wait) >/dev/null 2>&1 &
  first=$!
  for _ in $(seq 100); do [ -e "$scratch/running" ] && break; sleep 0.1; done
  (Z7_WINE32_LOADER=$scratch/loader-ok; forced_env; z7_begin_run) >/dev/null 2>&1
  check "a second forced run that ends leaves the first one's registration" $(registered && echo 0 || echo 1)
  kill -TERM "$first"; wait "$first" 2>/dev/null
  check "the last forced run to end takes it back" $(registered && echo 1 || echo 0)
fi

# --- the set-up waits while another program holds the package manager -----------------------------
hold_lock() { # holds a POSIX lock on $1, as dpkg and apt lock, until the file $1.release exists
  python3 -c '
import fcntl, os, sys, time
f = open(sys.argv[1], "w"); fcntl.lockf(f, fcntl.LOCK_EX); open(sys.argv[1] + ".held", "w").close()
while not os.path.exists(sys.argv[1] + ".release"): time.sleep(0.05)' "$1"
}
lock_free() { python3 -c 'import fcntl, sys; fcntl.lockf(open(sys.argv[1], "w"), fcntl.LOCK_EX | fcntl.LOCK_NB)' "$1"; }
package_run() { # runs z7_package_command with the test's lock file
  (Z7_PACKAGE_LOCKS=$scratch/dpkg-lock Z7_PACKAGE_LOCK_POLL=0.1; . "$root/tools/package-lock.sh"
   z7_package_command "$@") 2>&1
}
if command -v python3 >/dev/null && command -v lslocks >/dev/null; then
  rm -f "$scratch/dpkg-lock"*
  hold_lock "$scratch/dpkg-lock" &
  for _ in $(seq 100); do [ -e "$scratch/dpkg-lock.held" ] && break; sleep 0.1; done
  holder=$(lslocks -n -r -o PID,PATH | awk -v p="$scratch/dpkg-lock" '$2 == p {print $1; exit}')
  (sleep 2; touch "$scratch/dpkg-lock.release") &
  out=$(package_run bash -c "$(declare -f lock_free); lock_free $scratch/dpkg-lock && echo ran-when-free"); rc=$?
  wait
  check "a package command waits for a held lock, then runs: $out" \
    $([ $rc -eq 0 ] && case "$out" in *"waiting for the package manager: $scratch/dpkg-lock held by process $holder"*ran-when-free*) echo 0;; *) echo 1;; esac || echo 1)

  rm -f "$scratch/dpkg-lock"*
  hold_lock "$scratch/dpkg-lock" &
  for _ in $(seq 100); do [ -e "$scratch/dpkg-lock.held" ] && break; sleep 0.1; done
  holder=$(lslocks -n -r -o PID,PATH | awk -v p="$scratch/dpkg-lock" '$2 == p {print $1; exit}')
  out=$(Z7_PACKAGE_LOCK_WAIT=1 package_run echo ran); rc=$?
  touch "$scratch/dpkg-lock.release"; wait
  check "the wait is bounded and says what held it: $out" \
    $([ $rc -ne 0 ] && case "$out" in *ran*) echo 1;; *"gave up waiting"*"held by process $holder"*) echo 0;; *) echo 1;; esac || echo 1)
fi
# A command that lost the race for the lock (apt-get's own words: the holder named, or the lock found
# taken) runs again once it is free; any other failure is the command's own and is not run again.
while IFS='|' read -r why words; do
  printf '#!/bin/sh\nn=$(cat "$0.count" 2>/dev/null || echo 0); echo $((n + 1)) > "$0.count"\n[ "$n" -ge 1 ] && exit 0\necho "%s" >&2\nexit 100\n' \
    "$words" > "$scratch/apt-race"
  chmod +x "$scratch/apt-race"; rm -f "$scratch/apt-race.count"
  out=$(package_run "$scratch/apt-race"); rc=$?
  check "a command that lost the race for the lock ($why) runs again: $out" \
    $([ $rc -eq 0 ] && [ "$(cat "$scratch/apt-race.count")" = 2 ] && echo 0 || echo 1)
done <<'WORDS'
its holder named|E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 1 (apt)
found taken|E: Could not get lock /var/lib/dpkg/lock-frontend - open (11: Resource temporarily unavailable)
WORDS
cat > "$scratch/apt-fails" <<'STANDIN'
#!/bin/sh
n=$(cat "$0.count" 2>/dev/null || echo 0); echo $((n + 1)) > "$0.count"
echo "E: Unable to locate package nothing" >&2
exit 100
STANDIN
chmod +x "$scratch/apt-fails"
out=$(package_run "$scratch/apt-fails"); rc=$?
check "any other failure is the command's own, run once: $out" \
  $([ $rc -eq 100 ] && [ "$(cat "$scratch/apt-fails.count")" = 1 ] && case "$out" in *"Unable to locate"*) echo 0;; *) echo 1;; esac || echo 1)
# apt's words when it cannot open a lock at all name the lock too, but no one holds it: the command
# fails at once with apt's own message, not after the whole wait.
while IFS='|' read -r why words; do
  printf '#!/bin/sh\nn=$(cat "$0.count" 2>/dev/null || echo 0); echo $((n + 1)) > "$0.count"\nprintf "%%b" "%s" >&2\nexit 100\n' \
    "$words" > "$scratch/apt-cannot-lock"
  chmod +x "$scratch/apt-cannot-lock"; rm -f "$scratch/apt-cannot-lock.count"
  out=$(Z7_PACKAGE_LOCK_WAIT=20 package_run "$scratch/apt-cannot-lock"); rc=$?
  check "$why: the command fails at once, run once, with apt's message: $out" \
    $([ $rc -eq 100 ] && [ "$(cat "$scratch/apt-cannot-lock.count")" = 1 ] &&
      case "$out" in *"${words%%\\n*}"*) echo 0;; *) echo 1;; esac || echo 1)
done <<'WORDS'
apt-get update without root|E: Could not open lock file /var/lib/apt/lists/lock - open (13: Permission denied)\nE: Unable to lock directory /var/lib/apt/lists/\n
apt-get install without root|E: Could not open lock file /var/lib/dpkg/lock-frontend - open (13: Permission denied)\nE: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), are you root?\n
a read-only disk|E: Could not open lock file /var/lib/dpkg/lock-frontend - open (30: Read-only file system)\nE: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), are you root?\n
WORDS

# The set-up started without root says so at once, and what to do.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  mkdir -p "$scratch/no-root/tools"
  cp "$root/tools/install-deps.sh" "$root/tools/package-lock.sh" "$scratch/no-root/tools/"
  chmod -R a+rX "$scratch/no-root"; chmod a+x "$scratch"
  out=$(cd / && DEPS_ROOT=$scratch/no-root/deps timeout 120 setpriv --reuid=65534 --regid=65534 --clear-groups \
          bash "$scratch/no-root/tools/install-deps.sh" 2>&1); rc=$?
  check "the set-up without root stops at once and says to run it as root: $out" \
    $([ $rc -ne 0 ] && [ $rc -ne 124 ] && [ ! -e "$scratch/no-root/deps" ] &&
      case "$out" in *"needs root"*"as root"*) echo 0;; *) echo 1;; esac || echo 1)
fi

# --- an entry that fails once fails the run: nothing is run again ----------------------------------
mkdir -p "$scratch/ctest"
cat > "$scratch/ctest/CTestTestfile.cmake" <<CTEST
add_test(fails_once "/bin/sh" "-c" "n=\$(cat '$scratch/ctest/runs' 2>/dev/null || echo 0); echo \$((n + 1)) > '$scratch/ctest/runs'; [ \$n -ge 1 ]")
add_test(passes "/bin/true")
CTEST
out=$(cd "$scratch/ctest" && (. "$root/tools/wine-env.sh"; z7_run_tests) 2>&1); rc=$?
check "an entry that fails once fails the run, run once: $out" \
  $([ $rc -ne 0 ] && [ "$(cat "$scratch/ctest/runs")" = 1 ] && case "$out" in *"fails_once"*"Failed"*) echo 0;; *) echo 1;; esac || echo 1)

# --- a test program that ends in the middle of its tests fails, whatever its exit code ------------
# Under ctest the run's prefix and display are up; by hand without them, this part says it did not run.
early="$BUILD_DIR/tests/testbed_early_end.exe"
scenarios="$BUILD_DIR/tests/toolkit/tabs_frames/deleted_watch_scenarios.exe"
if [ -f "$early" ] && [ -d "${WINEPREFIX:-/nonexistent}" ] && [ -n "${DISPLAY:-}" ]; then
  launch() { # $1: Z7_EARLY_END; the rest: the program and its arguments
    local how=$1; shift
    (export Z7_EARLY_END=$how; cd "$scratch" && bash "$root/tools/wine-run.sh" "$@" --gtest_color=no) 2>&1
  }
  for how in "" exit ExitProcess; do
    out=$(launch "$how" "$early"); rc=$?
    if [ -z "$how" ]; then
      check "a test program whose tests all ended passes: $out" \
        $([ $rc -eq 0 ] && case "$out" in *"ended before its tests did"*) echo 1;; *"[  PASSED  ] 2 tests"*) echo 0;; *) echo 1;; esac || echo 1)
    else
      check "a test program ended by $how in a test fails although its exit code is 0: $out" \
        $([ $rc -ne 0 ] && case "$out" in *"[       OK ] EarlyEnd.RunsAfter"*) echo 1;; *"testbed_early_end.exe ended before its tests did (exit code 0)"*) echo 0;; *) echo 1;; esac || echo 1)
    fi
  done
  if [ -f "$scenarios" ]; then
    # The executables that run their tests in child processes end their first process themselves.
    out=$(launch "" "$scenarios" --gtest_filter=Touches.RunsLast:Exits.RunsAfter); rc=$?
    check "a run of child processes that passes passes: $out" \
      $([ $rc -eq 0 ] && case "$out" in *"ended before its tests did"*) echo 1;; *) echo 0;; esac || echo 1)
    out=$(launch "" "$scenarios" --gtest_filter=Exits.*); rc=$?
    check "a child process that exits early fails the run, named by the runner: $out" \
      $([ $rc -ne 0 ] && case "$out" in *"[  FAILED  ] Exits.WithCodeZero"*) echo 0;; *) echo 1;; esac || echo 1)
  fi
else
  echo "testbed: the early-end checks did not run (no Wine prefix and display, or $early is not built)"
fi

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

machine_mark_after=$(mark_state)
check "the machine's forced mark is untouched by the checks: $machine_mark_after" \
  $([ "$machine_mark_before" = "$machine_mark_after" ] && echo 0 || echo 1)

echo "testbed: $passed passed, $failed failed"
[ $failed = 0 ]
