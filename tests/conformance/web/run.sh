#!/usr/bin/env bash
# Runs the conformance suite against the web backend (build/web-conformance)
# in Debian's Chromium, headless, through puppeteer-core from the web
# end-to-end cases' committed lock file (tests/e2e/web, no browser download).
# GoogleTest's output is the result. Usage: run.sh [GTEST-FILTER].
set -uo pipefail
cd "$(dirname "$0")/../../.."
root=$(pwd)
work="$root/build/conformance/web"
suite="$root/build/web-conformance"
driver="$root/tests/e2e/web"
mkdir -p "$work"
[ -f "$suite/conformance_web.wasm" ] || { echo "FAIL $suite/conformance_web.wasm is not built"; exit 1; }
[ -f "$driver/package-lock.json" ] || { echo "FAIL no lock file for puppeteer-core in $driver"; exit 1; }
if ! cmp -s "$driver/package-lock.json" "$driver/node_modules/.package-lock.json" 2>/dev/null ||
   [ ! -d "$driver/node_modules/puppeteer-core" ]; then
  if ! (cd "$driver" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund) >"$work/npm.log" 2>&1; then
    tail -20 "$work/npm.log"
    echo "FAIL puppeteer-core could not be installed from the lock file"
    exit 1
  fi
fi
timeout -k 5 300 node tests/conformance/web/run.cjs "$suite" "$driver/node_modules/puppeteer-core" ${1:+"$1"}
