# Sourced by the test-bed scripts: the project's own Wine prefixes and display.
# BUILD_DIR must be set by the caller.
#
# Prefixes: a template made once per build tree ($BUILD_DIR/wineprefix-template, set to Windows 10),
# a fresh copy of it for every test or benchmark run ($BUILD_DIR/wineprefix-run.<pid>, removed at the
# end; one left by a killed run is removed by the next), and a lasting one for the main job
# ($BUILD_DIR/wineprefix), so that what setup installed can still be looked at afterwards.
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
export WINEPREFIX="${WINEPREFIX:-$BUILD_DIR/wineprefix}"

Z7_TEMPLATE_PREFIX="$BUILD_DIR/wineprefix-template"
# Wine's 32-bit loader: every 32-bit Windows program starts through it.
Z7_WINE32_LOADER="${Z7_WINE32_LOADER:-/usr/lib/wine/wine}"
# A 32-bit process that takes longer than this to start runs under emulation, not natively.
Z7_WINE32_START_LIMIT="${Z7_WINE32_START_LIMIT:-30}"

z7_no_32bit() { # $1: what was seen
  echo "[testbed] cannot run the tests: this machine does not run 32-bit x86 code ($1);" \
       "the tests need a machine that runs 32-bit x86 programs (IA-32 emulation on in the kernel)" >&2
}

# Says at once, in one line, when this machine cannot start 32-bit code, instead of letting the
# first Wine start fail with no word of why. A registered binfmt emulator makes the loader start too
# (slowly with an old one), so z7_check_32bit_windows later runs a real 32-bit Windows program as well.
z7_check_32bit() {
  local out rc
  if [ ! -e "$Z7_WINE32_LOADER" ]; then
    echo "[testbed] cannot run the tests: Wine's 32-bit loader $Z7_WINE32_LOADER is missing (package wine32:i386)" >&2
    return 1
  fi
  # Started through bash's exec: a program the kernel refuses is then reported as such ("Exec
  # format error"), where timeout's own start would hand it to /bin/sh as a script.
  out=$(timeout "$Z7_WINE32_START_LIMIT" bash -c 'exec "$0" --version' "$Z7_WINE32_LOADER" 2>&1 </dev/null)
  rc=$?
  [ $rc -eq 0 ] && return 0
  case "$out" in
    *"xec format error"*) z7_no_32bit "starting $Z7_WINE32_LOADER: Exec format error" ;;
    *) if [ $rc -eq 124 ]; then
         z7_no_32bit "$Z7_WINE32_LOADER did not answer within ${Z7_WINE32_START_LIMIT} s"
       else
         z7_no_32bit "$Z7_WINE32_LOADER --version ended with $rc: $(printf '%s' "$out" | tail -n1)"
       fi ;;
  esac
  return 1
}

. "$(dirname "${BASH_SOURCE[0]}")/user-emulation.sh"

# The 32-bit check of the test, benchmark and main commands: on a machine whose kernel runs no 32-bit
# code, 32-bit programs go to the user-mode emulator instead (tools/user-emulation.sh). When that
# cannot be set up either, the check's own line says why the tests cannot run.
z7_ensure_32bit() {
  local said shared
  z7_reclaim_forced_emulation
  if [ "${Z7_EMULATE:-}" = 1 ]; then
    if [ "${Z7_NO_EMULATION:-}" = 1 ]; then
      echo "[testbed] Z7_EMULATE=1 asks for user-mode emulation and Z7_NO_EMULATION=1 turns it off: set one" >&2
      return 1
    fi
    if z7_forced_registration_in_use; then
      # Another run's forced registration: shared, and taken back by the last run that uses it.
      shared=$(z7_emulator)
      z7_forced_mark add "$shared" >/dev/null && Z7_EMULATION_FORCED=$shared
    elif ! z7_emulator >/dev/null; then
      # Not emulated yet (otherwise: a machine without 32-bit code, whose registration stays).
      said=$(z7_check_32bit 2>&1)
      if [ $? -eq 0 ]; then
        z7_start_user_emulation forced || return 1
      else
        case "$said" in
          *"xec format error"*) z7_start_user_emulation || return 1 ;;
          *) printf '%s\n' "$said" >&2; return 1 ;;
        esac
      fi
    fi
    said=$(z7_check_32bit 2>&1) && return 0
    printf '%s\n' "$said" >&2
    return 1
  fi
  said=$(z7_check_32bit 2>&1) && return 0
  case "$said" in
    *"xec format error"*) z7_start_user_emulation && z7_check_32bit && return 0 ;;
  esac
  printf '%s\n' "$said" >&2
  return 1
}

# The start of every run: z7_stop is set to run however the run ends (an error, Ctrl-C, a kill
# other than SIGKILL) before anything is registered or started; then the 32-bit check.
z7_begin_run() {
  trap z7_stop EXIT
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
  z7_ensure_32bit
}

# Runs a tiny 32-bit Windows program ($1) in the current prefix: it must start natively and end
# with its own exit code (32) within the start limit.
z7_check_32bit_windows() {
  local start end rc
  start=$(date +%s)
  timeout "$Z7_WINE32_START_LIMIT" wine "$1" >/dev/null 2>&1 </dev/null
  rc=$?
  end=$(date +%s)
  [ $rc -eq 32 ] && return 0
  if [ $rc -eq 124 ]; then
    z7_no_32bit "a 32-bit Windows program did not end within ${Z7_WINE32_START_LIMIT} s: emulated, not native"
  else
    z7_no_32bit "a 32-bit Windows program ended with $rc after $((end - start)) s instead of 32"
  fi
  return 1
}

# What the template holds changes now and then; a template of another revision is made again.
Z7_TEMPLATE_REVISION=2
z7_template_ready() {
  [ "$(cat "$Z7_TEMPLATE_PREFIX/.z7-ready" 2>/dev/null)" = "$Z7_TEMPLATE_REVISION" ]
}

# The fonts of Debian's fonts-wine that a prefix does not see by itself: Tahoma and Tahoma Bold
# (the toolkit's preferred face and the product styles' caption face) and Marlett (the glyphs of
# window buttons). Copied into windows\Fonts they are enumerable like installed fonts.
Z7_PREFIX_FONTS="tahoma.ttf tahomabd.ttf marlett.ttf"
Z7_PREFIX_FONT_DIR=/usr/share/wine/fonts

# Makes the template prefix once per build tree (about 15 s), under a lock and in a scratch folder
# renamed into place at the end, so that a killed creation leaves nothing half-made behind.
z7_make_template() {
  z7_template_ready && return 0
  mkdir -p "$BUILD_DIR"
  (
    flock 9
    z7_template_ready && exit 0
    echo "[testbed] creating the template Wine prefix $Z7_TEMPLATE_PREFIX"
    local scratch="$Z7_TEMPLATE_PREFIX.new" log="$BUILD_DIR/wineprefix-template.log"
    rm -rf "$scratch" "$Z7_TEMPLATE_PREFIX"
    if ! WINEPREFIX="$scratch" wineboot -i >"$log" 2>&1 </dev/null; then
      echo "[testbed] making the Wine prefix failed; the last lines of $log:" >&2
      tail -n 5 "$log" >&2
      exit 1
    fi
    WINEPREFIX="$scratch" wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f >>"$log" 2>&1 </dev/null
    # A crashing test program must end at once with its backtrace in the log: with a display, the
    # debugger Wine starts on a crash otherwise waits on its crash dialog until ctest's timeout.
    WINEPREFIX="$scratch" wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
      >>"$log" 2>&1 </dev/null
    local font
    for font in $Z7_PREFIX_FONTS; do
      if [ -f "$Z7_PREFIX_FONT_DIR/$font" ]; then
        cp "$Z7_PREFIX_FONT_DIR/$font" "$scratch/drive_c/windows/Fonts/"
      else
        echo "[testbed] $Z7_PREFIX_FONT_DIR/$font is missing (package fonts-wine): text metrics will differ" >&2
      fi
    done
    WINEPREFIX="$scratch" wineserver -w
    echo "$Z7_TEMPLATE_REVISION" >"$scratch/.z7-ready"
    mv "$scratch" "$Z7_TEMPLATE_PREFIX"
  ) 9>"$BUILD_DIR/.wineprefix.lock"
}

# Copies the template into $1 (which must not exist).
z7_copy_template() {
  cp -a "$Z7_TEMPLATE_PREFIX" "$1"
}

# Ends the Wine session of a prefix and removes the prefix.
z7_drop_prefix() {
  WINEPREFIX="$1" wineserver -k >/dev/null 2>&1 </dev/null || true
  rm -rf "$1"
}

# A fresh prefix for this run; prefixes of earlier runs whose process is gone are removed.
z7_fresh_prefix() {
  z7_make_template || return 1
  local p pid
  for p in "$BUILD_DIR"/wineprefix-run.*; do
    [ -d "$p" ] || continue
    pid=${p##*.}
    if ! kill -0 "$pid" 2>/dev/null; then z7_drop_prefix "$p"; fi
  done
  export WINEPREFIX="$BUILD_DIR/wineprefix-run.$$"
  z7_drop_prefix "$WINEPREFIX"
  z7_copy_template "$WINEPREFIX"
  Z7_RUN_PREFIX=$WINEPREFIX
}

# The main job's lasting prefix, made from the template the first time.
z7_lasting_prefix() {
  z7_make_template || return 1
  export WINEPREFIX="$BUILD_DIR/wineprefix"
  [ -f "$WINEPREFIX/.z7-ready" ] || { rm -rf "$WINEPREFIX"; z7_copy_template "$WINEPREFIX"; }
}

# Tells Wine whether a window manager is there. Without one, Wine waits about 2 s for a manager
# that never answers each time a shown top-level window is hidden or destroyed.
z7_window_manager() {
  # The server that serves this write must be the persistent one of the run (z7_start_wineserver):
  # an ordinary one would stay up instead and end a few seconds after its last process.
  wineserver -p >/dev/null 2>&1 </dev/null || true
  if [ "$1" = no ]; then
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null || true
  else
    wine reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f >/dev/null 2>&1 </dev/null || true
  fi
}

# Starts Xvfb (which has no window manager) when there is no display; records its pid for z7_stop.
# The server picks a free display number itself and tells it through -displayfd, so two runs on
# one machine never race for the same number. An earlier session of the prefix is ended first: its
# desktop process would stay bound to another display, and windows shared with it there make X
# calls fail and end the process.
z7_start_display() {
  Z7_WINE_STARTED=1
  wineserver -k >/dev/null 2>&1 </dev/null || true
  wineserver -w >/dev/null 2>&1 </dev/null || true
  if [ -n "${DISPLAY:-}" ]; then z7_window_manager yes; return 0; fi
  local numberFile n
  numberFile=$(mktemp)
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$numberFile" >/dev/null 2>&1 &
  Z7_XVFB_PID=$!
  for _ in $(seq 100); do
    n=$(tr -dc '0-9' <"$numberFile")
    [ -n "$n" ] && break
    kill -0 "$Z7_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$numberFile"
  if [ -z "$n" ]; then
    echo "[testbed] Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$n"
  z7_window_manager no
}

# Keeps wineserver up for the whole run and starts Wine's background services once, detached from
# our output: a service started by a test would inherit the test's stdout and keep ctest waiting.
z7_start_wineserver() {
  wineserver -p >/dev/null 2>&1 </dev/null || true
  wine cmd.exe /c exit >/dev/null 2>&1 </dev/null || true
}

# Runs the test entries of the build folder (the current one), one after another: they share the
# run's prefix (registry, system folder stand-ins). Each entry runs once: a failure is a failure.
z7_run_tests() {
  ctest --output-on-failure -j "${Z7_TEST_JOBS:-1}" "$@"
}

z7_stop() {
  if [ -n "${Z7_WINE_STARTED:-}" ]; then wineserver -k >/dev/null 2>&1 </dev/null || true; fi
  if [ -n "${Z7_XVFB_PID:-}" ]; then kill "$Z7_XVFB_PID" 2>/dev/null || true; fi
  if [ -n "${Z7_RUN_PREFIX:-}" ]; then z7_drop_prefix "$Z7_RUN_PREFIX"; fi
  z7_stop_forced_emulation
}
