#!/usr/bin/env bash
# Runs the whole test suite and ends with "N passed, N failed":
#  - the unit tests on the headless backend (each test counts),
#  - the conformance suite on the headless backend, with boxes that close
#    at once and with boxes that wait, on the FLTK backend under openbox
#    in Xvfb, on the Win32 backend under Wine, and on the web backend in
#    each browser engine: Chromium and Firefox ESR headless, WebKitGTK's
#    MiniBrowser in Xvfb (each case counts),
#  - the same unit tests under AddressSanitizer and UndefinedBehaviorSanitizer,
#  - a bounded libFuzzer run over the entry conversion,
#  - the table of end-to-end cases on the real velmora.exe under Wine in a
#    virtual desktop on Xvfb (counted as on the page, below),
#  - the releases (scripts/release.sh) checked by lintian, AppStream's and the
#    desktop entry's validators, and their icons against the grid,
#  - velmora.exe and the releases made a second time in another folder, the
#    same bytes,
#  - the native program's .deb installed into a clean Debian root (each
#    check counts),
#  - the table of end-to-end cases (tests/e2e/cases.js) on the native
#    program under openbox in Xvfb, and on the page in Chromium, in Firefox
#    ESR and in WebKitGTK, a part each: each PASS or FAIL line counts, SKIP
#    and TODO do not,
#    and a case marked as a known failure that passes is a FAIL.
# Every part leaves a log; tally alone counts what the logs say.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
logs="$root/build/test-logs"

mkdir -p "$logs"

passed=0
failed=0

# Counts one part's results. LOG is GoogleTest's output (every test it ran
# counts) or PASS and FAIL lines, with detail lines indented by two spaces;
# RC is the exit status of what wrote it. A failing status with no failure in
# the log, or a log with no result at all, counts as one failure.
tally() {
  local name=$1 log=$2 rc=$3 ok bad
  if grep -q '^\[==========\] Running' "$log"; then
    ok=$(grep -c '^\[       OK \]' "$log")
    bad=$(grep -c '^\[  FAILED  \] [A-Za-z].*(' "$log")
    echo "$name: $ok passed, $bad failed"
    grep -A3 'Failure$' "$log" | head -60
  else
    # The end-to-end table's lines, "e2e TARGET CASE: PASS", "FAIL ...",
    # "SKIP ..." or "TODO ...", are shown; PASS and FAIL count.
    grep -E '^(PASS|FAIL|e2e |  )' "$log"
    ok=$(grep -cE '^PASS |^e2e [^ ]+ [^ :]+: PASS' "$log")
    bad=$(grep -cE '^FAIL |^e2e [^ ]+ [^ :]+: FAIL' "$log")
  fi
  if [ "$rc" -ne 0 ] && [ "$bad" -eq 0 ]; then
    tail -20 "$log"
    echo "FAIL $name exited with $rc"
    bad=1
  elif [ $((ok + bad)) -eq 0 ]; then
    echo "FAIL $name gave no result"
    bad=1
  fi
  passed=$((passed + ok))
  failed=$((failed + bad))
}

# Runs one part: PART NAME COMMAND...; the command's output is the part's log.
part() {
  local name=$1 log="$logs/$1.log"
  shift
  "$@" >"$log" 2>&1
  tally "$name" "$log" $?
}

build() {
  bash scripts/build.sh "$1" >"$logs/build-$1.log" 2>&1 && return 0
  { echo "FAIL build $1"; tail -30 "$logs/build-$1.log" | sed 's/^/  /'; } >"$logs/build-$1.result"
  tally "build $1" "$logs/build-$1.result" 0
  return 1
}

# The unit tests under the sanitizers count as one check.
sanitized_unit_tests() {
  local what="unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      build/linux-sanitize/unit_tests >"$logs/unit-sanitize-run.log" 2>&1; then
    echo "PASS $what"
  else
    echo "FAIL $what"
    grep -E 'ERROR|runtime error|FAILED' "$logs/unit-sanitize-run.log" | head -20 | sed 's/^/  /'
  fi
}

fuzz_convert() {
  local seconds=${VELMORA_FUZZ_SECONDS:-30}
  mkdir -p build/fuzz/corpus
  if (cd build/fuzz && ./fuzz_convert -max_total_time="$seconds" \
        -max_len=256 -print_final_stats=1 corpus) >"$logs/fuzz-run.log" 2>&1; then
    echo "PASS entry conversion fuzzed for $seconds s ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$logs/fuzz-run.log" | grep -o '[0-9]*$') runs)"
  else
    echo "FAIL entry conversion fuzzing"
    tail -20 "$logs/fuzz-run.log" | sed 's/^/  /'
  fi
}

if ! bash scripts/install-deps.sh >"$logs/install-deps.log" 2>&1; then
  { echo "FAIL installing the packages"; tail -20 "$logs/install-deps.log" | sed 's/^/  /'; } >"$logs/install-deps.result"
  tally "installing the packages" "$logs/install-deps.result" 0
  echo "$passed passed, $failed failed"
  exit 1
fi

if build linux; then
  part unit build/linux/unit_tests
  part conformance-headless build/linux/conformance_headless
  part conformance-headless-waiting build/linux/conformance_headless_waiting
fi

if build linux-sanitize; then
  part unit-sanitize sanitized_unit_tests
fi

if build fuzz; then
  part fuzz fuzz_convert
fi

# The native program's package, made by CPack in its build folder.
native_package() {
  rm -f build/desktop/velmora_*.deb
  if ! (cd build/desktop && cpack -G DEB) >"$logs/cpack.log" 2>&1; then
    echo "FAIL the .deb could not be made"
    tail -20 "$logs/cpack.log" | sed 's/^/  /'
    return 1
  fi
  bash tests/install/install-test.sh build/desktop/velmora_*.deb
}

if build desktop; then
  part conformance-fltk bash tests/conformance/fltk/run.sh
  part e2e-native bash tests/e2e/run.sh native
  echo "native screenshots: $root/build/e2e/native"
  part install native_package
fi

# The page in each browser engine: the table of cases, then the conformance suite.
web_engines=(chromium firefox webkit)
if build web; then
  for engine in "${web_engines[@]}"; do
    part "e2e-$engine" bash tests/e2e/run.sh "$engine"
    echo "$engine screenshots: $root/build/e2e/$engine"
  done
fi

if build web-conformance; then
  for engine in "${web_engines[@]}"; do
    part "conformance-web-$engine" bash tests/conformance/web/run.sh "$engine"
  done
fi

# The suite on Win32 is built apart, with GoogleTest from its sources.
if build win32-conformance; then
  part conformance-win32 bash tests/conformance/win32/run.sh
fi

if build win32; then
  part e2e-wine bash tests/e2e/run.sh wine
  echo "wine screenshots: $root/build/e2e/wine"
  # The releases of all three builds, checked as each ecosystem checks them.
  part release bash tests/release/run.sh
  # Last, so that the second build comes well after the first; it makes the
  # releases again too.
  part reproducible bash scripts/check-reproducible.sh
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
