#!/usr/bin/env bash
# Runs the web end-to-end cases against the built page (default build/web)
# in Debian's Chromium, headless, through puppeteer-core from the committed
# lock file (installed into tests/e2e/web/node_modules, no browser download).
# Usage: run.sh [PAGE-FOLDER [CASE-FILTER]]. Prints one PASS or FAIL line a
# case; screenshots go to build/e2e/web-screenshots/.
set -uo pipefail
page=${1:+$(realpath -m "$1")}
cd "$(dirname "$0")/../../.."
root=$(pwd)
page=${page:-$root/build/web}
filter=${2:-}
here="$root/tests/e2e/web"
work="$root/build/e2e/web"
shots="$root/build/e2e/web-screenshots"
rm -rf "$shots" "$work/profile"
mkdir -p "$work" "$shots"

if [ ! -f "$page/index.html" ]; then
  echo "FAIL the page $page/index.html is not there"
  exit 1
fi
# The lock file decides what is installed; again only when it changed.
stamp="$here/node_modules/.installed-from-lock"
if ! cmp -s "$here/package-lock.json" "$stamp" 2>/dev/null; then
  if ! (cd "$here" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund) >"$work/npm.log" 2>&1; then
    tail -20 "$work/npm.log"
    echo "FAIL the driver's packages could not be installed from the lock file"
    exit 1
  fi
  cp "$here/package-lock.json" "$stamp"
fi

start=$(date +%s)
timeout -k 5 600 node "$here/driver.js" "$page" "$shots" "$work/profile" "$filter"
rc=$?
[ $rc -eq 124 ] && echo "FAIL the web end-to-end driver did not finish in 600 s"
[ -n "$filter" ] || ls "$shots"/*.png >/dev/null 2>&1 || echo "FAIL no screenshot was taken"
echo "web end-to-end run: $(( $(date +%s) - start )) s"
exit $rc
