#!/usr/bin/env bash
# Runs the native end-to-end cases against the Linux program (default
# build/desktop/velmora) on a private Xvfb display under openbox, then the
# show on a second, bare one, then the depth case on a 16-bit and an 8-bit
# one under openbox. Installs nothing: the test command does that.
# Usage: run.sh [PROGRAM [CASE-FILTER]]. Prints one PASS or FAIL line per
# case, within 420 s; screenshots go to build/e2e/native-screenshots/.
set -uo pipefail
program=${1:+$(realpath -m "$1")}
cd "$(dirname "$0")/../../.."
root=$(pwd)
program=${program:-$root/build/desktop/velmora}
filter=${2:-}
work="$root/build/e2e/native"
shots="$root/build/e2e/native-screenshots"
driver="$root/build/desktop/tests/e2e/velmora_native_e2e"
mkdir -p "$work"
rm -rf "$shots"
mkdir -p "$shots/ocr"

if [ ! -x "$program" ]; then
  echo "FAIL the program $program is not there"
  exit 1
fi
# The driver is a target of the desktop build; it is brought up to date here
# so that a run never uses an old one.
if ! { [ -f build/desktop/CMakeCache.txt ] || cmake --preset desktop; } >"$work/build.log" 2>&1 ||
   ! cmake --build --preset desktop --target velmora_native_e2e >>"$work/build.log" 2>&1; then
  tail -30 "$work/build.log"
  echo "FAIL the native driver does not build"
  exit 1
fi

source scripts/xvfb.sh
stop() {
  stop_openbox
  stop_xvfb
}
trap stop EXIT

# An Xvfb of its own, with the root painted neither black nor white, so that
# a place the program leaves unpainted shows.
painted_xvfb() {
  start_xvfb "1280x1024x${2:-24}" "$work/xvfb-$1.log" || { echo "FAIL Xvfb did not start"; return 1; }
  xsetroot -solid '#3a6ea5'
}

# tesseract reads small pictures faster on one thread than on many.
export OMP_THREAD_LIMIT=1
start=$(date +%s)
status=0

# Runs the driver on the display that is up, bounded: run_driver SECONDS WHERE.
run_driver() {
  timeout -k 5 "$1" "$driver" "$program" "$shots" "$root/res/velmora-icon.txt" "$filter"
  local rc=$?
  [ $rc -eq 124 ] && echo "FAIL the native end-to-end driver did not finish in $1 s$2"
  [ $rc -ne 0 ] && status=1
}

# Most cases: under a window manager. It is up once it has published its
# check window.
painted_xvfb managed || exit 1
start_openbox "$work/openbox.log" || { echo "FAIL openbox did not start"; exit 1; }
run_driver 240 ""

# The show on a bare display, where no window manager answers.
stop_openbox
stop_xvfb
painted_xvfb bare || exit 1
run_driver 60 " on a bare display"

# The depths other than 24 bits, under a window manager.
for depth in 16 8; do
  stop_xvfb
  painted_xvfb "depth-$depth" "$depth" || exit 1
  start_openbox "$work/openbox-$depth.log" || { echo "FAIL openbox did not start at $depth bits"; exit 1; }
  run_driver 60 " at $depth bits"
  stop_openbox
done

echo "native end-to-end run: $(( $(date +%s) - start )) s"
exit $status
