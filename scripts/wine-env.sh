# Sourced by the scripts that run velmora.exe: a private Wine prefix under the
# build folder, and helpers to bring up (and take down) an Xvfb display.
# Every wait is bounded; failures say what went wrong and return non-zero.

VELMORA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VELMORA_BUILD="$VELMORA_ROOT/build"
export WINEPREFIX="$VELMORA_BUILD/wineprefix"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="

# Makes the prefix once; later runs reuse it.
wine_prefix() {
  mkdir -p "$VELMORA_BUILD"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "creating the Wine prefix in $WINEPREFIX"
    if ! timeout 180 wineboot -i >"$VELMORA_BUILD/wineboot.log" 2>&1; then
      echo "wineboot failed; see $VELMORA_BUILD/wineboot.log" >&2
      return 1
    fi
  fi
  timeout 60 wineserver -w 2>/dev/null || true
}

# Starts Xvfb on a free display and exports DISPLAY. XVFB_PID is its process.
start_xvfb() {
  local n
  for n in $(seq 90 199); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
  done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$VELMORA_BUILD/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local i
  for i in $(seq 1 100); do
    if [ -e "/tmp/.X11-unix/X$n" ]; then
      export DISPLAY=":$n"
      return 0
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "Xvfb did not start on :$n; see $VELMORA_BUILD/xvfb.log" >&2
  return 1
}

# Ends the prefix's Wine processes and the Xvfb this shell started.
stop_wine_and_xvfb() {
  timeout 20 wineserver -k 2>/dev/null || true
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
  fi
}
