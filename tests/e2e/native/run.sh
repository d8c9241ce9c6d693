#!/usr/bin/env bash
# Runs the native end-to-end cases against the Linux program (default
# build/desktop/velmora) on a private Xvfb display under openbox. Installs
# nothing: the test command does that. Usage: run.sh [PROGRAM [CASE-FILTER]]
# Prints one PASS or FAIL line per case; screenshots go to build/e2e/native-screenshots/.
set -uo pipefail
program=${1:+$(realpath -m "$1")}
cd "$(dirname "$0")/../../.."
root=$(pwd)
program=${program:-$root/build/desktop/velmora}
filter=${2:-}
work="$root/build/e2e/native"
shots="$root/build/e2e/native-screenshots"
driver="$work/velmora_native_e2e"
mkdir -p "$work"
rm -rf "$shots"
mkdir -p "$shots/ocr"

if [ ! -x "$program" ]; then
  echo "FAIL the program $program is not there"
  exit 1
fi
if ! g++ -std=c++17 -O1 -Wall -o "$driver" tests/e2e/native/*.cpp -lX11 -lXtst -lXRes >"$work/build.log" 2>&1; then
  cat "$work/build.log"
  echo "FAIL the native driver does not build"
  exit 1
fi

xvfb_pid= wm_pid=
stop() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
}
trap stop EXIT

# Xvfb picks a free display itself and writes its number once it is ready.
: >"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "FAIL Xvfb did not start; see $work/xvfb.log"
  exit 1
fi
export DISPLAY=":$(head -1 "$work/display")"

# The window manager is up once it has published its check window.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
  echo "FAIL openbox did not start; see $work/openbox.log"
  exit 1
fi
# Neither black nor white, so that a place the program leaves unpainted shows.
xsetroot -solid '#3a6ea5'

# tesseract reads small pictures faster on one thread than on many.
export OMP_THREAD_LIMIT=1
start=$(date +%s)
timeout -k 5 300 "$driver" "$program" "$shots" "$root/res/velmora-icon.txt" "$filter"
rc=$?
[ $rc -eq 124 ] && echo "FAIL the native end-to-end driver did not finish in 300 s"
echo "native end-to-end run: $(( $(date +%s) - start )) s on $DISPLAY"
exit $rc
