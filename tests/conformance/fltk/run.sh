#!/usr/bin/env bash
# Runs the conformance suite on the FLTK backend (built by the desktop
# preset) on a private Xvfb under openbox, whose root is painted a colour
# the suite's forms never show. Usage: run.sh [SUITE [GOOGLETEST OPTIONS...]].
# Prints GoogleTest's output, which the test command counts; exits with the
# suite's status.
set -uo pipefail
suite=${1:+$(realpath -m "$1")}
shift || true
cd "$(dirname "$0")/../../.."
root=$(pwd)
suite=${suite:-$root/build/desktop/conformance_fltk}
work="$root/build/conformance/fltk"
mkdir -p "$work"
if [ ! -x "$suite" ]; then
  echo "FAIL the suite $suite is not there (build the desktop preset first)"
  exit 1
fi
source scripts/xvfb.sh
stop() {
  stop_openbox
  stop_xvfb
}
trap stop EXIT
start_xvfb 1280x1024x24 "$work/xvfb.log" || { echo "FAIL Xvfb did not start"; exit 1; }
xsetroot -solid '#3a6ea5'
start_openbox "$work/openbox.log" || { echo "FAIL openbox did not start"; exit 1; }
timeout -k 5 300 "$suite" --gtest_color=no "$@"
rc=$?
[ $rc -eq 124 ] && echo "FAIL the conformance suite did not finish in 300 s"
exit $rc
