#!/usr/bin/env bash
# Runs the old Win32 end-to-end cases against build/win32/velmora.exe under Wine in
# Xvfb, with a private prefix, and turns the screenshots into PNG files.
# Installs nothing: the test command does that. Prints one PASS or FAIL line per case.
set -uo pipefail
cd "$(dirname "$0")/../../.."
source scripts/wine-env.sh

exe="$VELMORA_BUILD/win32/velmora.exe"
shots="$VELMORA_BUILD/e2e/screenshots"
rm -rf "$shots"
mkdir -p "$shots"
trap stop_wine_and_xvfb EXIT

start_xvfb || { echo "FAIL Xvfb could not start"; exit 1; }
wine_prefix || { echo "FAIL the Wine prefix could not be made"; exit 1; }

winpath() { winepath -w "$1" 2>/dev/null; }

# The beep cases read the program's calls to MessageBeep from Wine's relay
# trace; only that one function is traced.
wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /d user32.MessageBeep /f >/dev/null 2>&1
trace="$VELMORA_BUILD/e2e/wine-trace.log"
: >"$trace"
export VELMORA_E2E_TRACE="$(winpath "$trace")"

status=0
timeout 120 wine "$VELMORA_BUILD/win32/tests/e2e/velmora_resources.exe" "$(winpath "$exe")" || status=1

# The virtual desktop gives the program a window manager of Windows' own kind.
timeout 300 wine explorer /desktop=velmora-e2e,1024x768 \
  "$VELMORA_BUILD/win32/tests/e2e/velmora_e2e.exe" "$(winpath "$exe")" "$shots" ${1:+"$1"} 2>>"$trace"
rc=$?
# The driver's pictures are PPM files, which it can read back itself.
for ppm in "$shots"/*.ppm; do
  [ -e "$ppm" ] || continue
  timeout 60 convert "$ppm" "${ppm%.ppm}.png" && rm -f "$ppm" || echo "FAIL $(basename "$ppm") could not be turned into a PNG"
done
rm -f "$shots"/*.part
[ $rc -eq 124 ] && echo "FAIL the end-to-end driver did not finish in 300 s"
[ $rc -ne 0 ] && status=1
[ -n "${1:-}" ] || ls "$shots"/*.png >/dev/null 2>&1 || echo "FAIL no screenshot was taken"
exit $status
