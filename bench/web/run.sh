#!/usr/bin/env bash
# Builds the web page and its snowfall benchmark, and runs the benchmark in
# Debian's Chromium, headless: the per-pixel way against the program's
# canvas at 1 to 10,000,000 dots a tick (after what the canvas's calls cost),
# the memory, then the processor time of the real page during a show of 10
# dots every 100 ms beside control pages. A few minutes.
# Extra arguments go to bench.js (--max-dots N for a quick look).
# bench/web/run.sh --idle-ways [ARGS] runs idle-ways.js instead: the idle show
# on small pages of each way of drawing it, each with its renderer's and GPU's
# processor time (about ten minutes; its ARGS: --seconds S, --runs N,
# --only SUBSTRING, --threads, --page FOLDER).
set -uo pipefail
status=0
cd "$(dirname "$0")/../.."
bash scripts/install-deps.sh
bash scripts/build.sh web >/dev/null || exit 1
here=tests/e2e/web
if ! cmp -s "$here/package-lock.json" "$here/node_modules/.installed-from-lock" 2>/dev/null; then
  (cd "$here" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund >/dev/null) || exit 1
  cp "$here/package-lock.json" "$here/node_modules/.installed-from-lock"
fi
mkdir -p build/bench-web
rm -rf build/bench-web/profile build/bench-web/profile-idle build/bench-web/profile-reference* build/bench-web/profile-costs
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), chromium $(dpkg-query -W -f='${Version}' chromium 2>/dev/null), emscripten $(dpkg-query -W -f='${Version}' emscripten 2>/dev/null)"
# The program's wasm is inside velmora.js (one file, so that the page also opens from disk).
ls -l build/web/velmora.js | awk '{ print "  " $5 " bytes  " $9 " (the wasm inside)" }'
if [ "${1:-}" = --idle-ways ]; then
  shift
  rm -rf build/bench-web/profile-ways-*
  exec timeout 3600 node bench/web/idle-ways.js build/bench-web/profile-ways "$@"
fi
timeout 120 node bench/web/put-costs.js build/bench-web/profile-costs || exit 1
timeout 1800 node bench/web/bench.js build/web build/bench-web/profile "$@" || status=1
# The same ticks, pixels and idle show in each engine, one table an engine.
rm -rf build/bench-web/engines
timeout 1800 node bench/web/engines.js build/web build/bench-web/engines chromium firefox webkit || status=1
exit $status
