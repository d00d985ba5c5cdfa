# Sourced by the test-bed scripts: the project's own Wine prefix and display.
# BUILD_DIR must be set by the caller.
export WINEPREFIX="${WINEPREFIX:-$BUILD_DIR/wineprefix}"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export LANG=C.UTF-8 LC_ALL=C.UTF-8

z7_prefix_ready() { [ -f "$WINEPREFIX/.z7-ready" ]; }

# Creates the prefix once per build tree and makes it report Windows 10.
z7_make_prefix() {
  if z7_prefix_ready; then return 0; fi
  echo "[testbed] creating Wine prefix $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.z7-ready"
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
# An earlier session of the prefix is ended first: its desktop process would stay bound to another
# display, and windows shared with it there make X calls fail and end the process.
z7_start_display() {
  wineserver -k >/dev/null 2>&1 </dev/null || true
  wineserver -w >/dev/null 2>&1 </dev/null || true
  if [ -n "${DISPLAY:-}" ]; then z7_window_manager yes; return 0; fi
  local n
  for n in $(seq 90 600); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
      Z7_XVFB_PID=$!
      export DISPLAY=":$n"
      for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
      z7_window_manager no
      return 0
    fi
  done
  echo "[testbed] no free display number" >&2
  return 1
}

# Keeps wineserver up for the whole run and starts Wine's background services once, detached from
# our output: a service started by a test would inherit the test's stdout and keep ctest waiting.
z7_start_wineserver() {
  wineserver -p >/dev/null 2>&1 </dev/null || true
  wine cmd.exe /c exit >/dev/null 2>&1 </dev/null || true
}

z7_stop() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "${Z7_XVFB_PID:-}" ]; then kill "$Z7_XVFB_PID" 2>/dev/null || true; fi
}
