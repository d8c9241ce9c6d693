# shellcheck shell=bash
# Sourced by the scripts that run velmora.exe: a private Wine prefix under the
# build folder, and (from xvfb.sh) start_xvfb and stop_xvfb for a virtual display.
# Every wait is bounded; failures say what went wrong and return non-zero.

VELMORA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$VELMORA_ROOT/scripts/xvfb.sh"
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
  # Wine's own density, 96 dots an inch: the end-to-end driver sets another
  # for the programs it starts, and the prefix keeps the last one it set
  # when a run ends or is cut short; a frame measured at that one is not
  # the frame the suites and the program expect.
  timeout 60 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1 || true
  timeout 60 wineserver -w 2>/dev/null || true
}

# Ends the prefix's Wine processes and the Xvfb this shell started.
stop_wine_and_xvfb() {
  timeout 20 wineserver -k 2>/dev/null || true
  stop_xvfb
}
