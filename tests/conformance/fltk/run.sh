#!/usr/bin/env bash
# Runs the conformance suite against the FLTK backend (build/desktop/conformance_fltk)
# on a private Xvfb display under openbox, then the cases that read pixels
# back again on an 8-bit display, whose colours go through a colour map.
# Installs nothing; GoogleTest's output is the result. Usage: run.sh
# [GTEST-FILTER] (a filter runs the 24-bit display only).
set -uo pipefail
cd "$(dirname "$0")/../../.."
root=$(pwd)
work="$root/build/conformance/fltk"
mkdir -p "$work"
suite="$root/build/desktop/conformance_fltk"
[ -x "$suite" ] || { echo "FAIL $suite is not built"; exit 1; }

source scripts/xvfb.sh
stop() {
  stop_openbox
  stop_xvfb
}
trap stop EXIT
start_xvfb 1280x1024x24 "$work/xvfb.log" || { echo "FAIL Xvfb did not start"; exit 1; }
start_openbox "$work/openbox.log" || { echo "FAIL openbox did not start"; exit 1; }
timeout -k 5 300 "$suite" ${1:+--gtest_filter="$1"}
status=$?
[ -n "${1:-}" ] && exit $status

stop
start_xvfb 1280x1024x8 "$work/xvfb-8.log" || { echo "FAIL Xvfb did not start at 8 bits"; exit 1; }
start_openbox "$work/openbox-8.log" || { echo "FAIL openbox did not start at 8 bits"; exit 1; }
timeout -k 5 60 "$suite" --gtest_filter='PixelCase.APixelReadBack*' || status=1
exit $status
