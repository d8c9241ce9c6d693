#!/usr/bin/env bash
# Runs the table of end-to-end cases on one target: run.sh TARGET [CASE...].
# The driver's packages come from the lock file in tests/e2e/web (installed
# again only when it changed, no browser download). Prints one line a case;
# screenshots go to build/e2e/TARGET/.
set -uo pipefail
cd "$(dirname "$0")/../.."
target=${1:?usage: run.sh TARGET [CASE...]}
shift
web=tests/e2e/web
mkdir -p "build/e2e/$target"
stamp="$web/node_modules/.installed-from-lock"
if ! cmp -s "$web/package-lock.json" "$stamp" 2>/dev/null; then
  if ! (cd "$web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund) >"build/e2e/$target/npm.log" 2>&1; then
    tail -20 "build/e2e/$target/npm.log"
    echo "e2e $target driver: FAIL its packages could not be installed from the lock file"
    exit 1
  fi
  cp "$web/package-lock.json" "$stamp"
fi
timeout -k 10 1500 node tests/e2e/run.js "$target" "$@"
rc=$?
[ $rc -eq 124 ] && echo "e2e $target run: FAIL it did not finish within 1500 s"
exit $rc
