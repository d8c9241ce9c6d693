#!/usr/bin/env bash
# Runs the conformance suite on the Win32 backend: the suite's .exe, built by
# the win32-conformance preset, under Wine in a virtual desktop (Windows' own
# window management) on a private Xvfb, with the build folder's Wine prefix.
# Usage: run.sh [SUITE.EXE [GOOGLETEST OPTIONS...]]. Prints GoogleTest's
# output, which the test command counts; exits non-zero when a case failed
# or the run did not finish (Wine's virtual desktop does not pass the suite's
# exit status on).
set -uo pipefail
exe=${1:+$(realpath -m "$1")}
shift || true
cd "$(dirname "$0")/../../.."
source scripts/wine-env.sh
exe=${exe:-$VELMORA_BUILD/win32-conformance/conformance_win32.exe}
work="$VELMORA_BUILD/conformance/win32"
mkdir -p "$work"
if [ ! -f "$exe" ]; then
  echo "FAIL the suite $exe is not there (build the win32-conformance preset first)"
  exit 1
fi
trap stop_wine_and_xvfb EXIT
start_xvfb 1024x768x24 "$work/xvfb.log" || { echo "FAIL Xvfb could not start"; exit 1; }
xsetroot -solid '#3a6ea5'
wine_prefix || { echo "FAIL the Wine prefix could not be made"; exit 1; }

log="$work/suite.log"
timeout -k 5 "${CONFORMANCE_TIMEOUT:-300}" wine explorer /desktop=velmora-conformance,1024x768 "$exe" --gtest_color=no "$@" >"$log" 2>"$work/wine.log"
rc=$?
cat "$log"
[ $rc -eq 124 ] && { echo "FAIL the conformance suite did not finish in ${CONFORMANCE_TIMEOUT:-300} s under Wine"; exit 1; }
grep -q '^\[==========\] .* ran\.' "$log" || { echo "FAIL the conformance suite stopped before its end"; tail -5 "$work/wine.log"; exit 1; }
! grep -q '^\[  FAILED  \]' "$log"
