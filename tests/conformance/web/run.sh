#!/usr/bin/env bash
# Runs the conformance suite against the web backend (build/web-conformance)
# in one browser engine: chromium (default), firefox or webkit, through
# puppeteer-core from the end-to-end drivers' committed lock file
# (tests/e2e/web, no browser download) or, for WebKit, WebKitWebDriver.
# GoogleTest's output is the result. Usage: run.sh [ENGINE [GTEST-FILTER]].
set -uo pipefail
cd "$(dirname "$0")/../../.."
root=$(pwd)
engine=${1:-chromium}
work="$root/build/conformance/web-$engine"
suite="$root/build/web-conformance"
driver="$root/tests/e2e/web"
rm -rf "$work"
mkdir -p "$work"
[ -f "$suite/conformance_web.wasm" ] || [ -f "$suite/conformance_web.js" ] || { echo "FAIL $suite/conformance_web.js is not built"; exit 1; }
[ -f "$driver/package-lock.json" ] || { echo "FAIL no lock file for puppeteer-core in $driver"; exit 1; }
stamp="$driver/node_modules/.installed-from-lock"
if ! cmp -s "$driver/package-lock.json" "$stamp" 2>/dev/null; then
  if ! (cd "$driver" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund) >"$work/npm.log" 2>&1; then
    tail -20 "$work/npm.log"
    echo "FAIL puppeteer-core could not be installed from the lock file"
    exit 1
  fi
  cp "$driver/package-lock.json" "$stamp"
fi
timeout -k 5 300 node tests/conformance/web/run.cjs "$engine" "$suite" "$work" ${2:+"$2"}
