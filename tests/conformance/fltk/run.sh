#!/usr/bin/env bash
# Runs the conformance suite against the FLTK backend (build/desktop/conformance_fltk)
# on a private Xvfb display under openbox. Installs nothing; GoogleTest's
# output is the result. Usage: run.sh [GTEST-FILTER].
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
