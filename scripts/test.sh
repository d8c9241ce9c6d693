#!/usr/bin/env bash
# Runs the whole test suite and ends with "N passed, N failed":
#  - the unit tests on the headless backend (each test counts),
#  - the same unit tests under AddressSanitizer and UndefinedBehaviorSanitizer,
#  - a bounded libFuzzer run over the entry conversion,
#  - the end-to-end cases and resource checks of the real velmora.exe under
#    Wine in Xvfb (each case counts).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
logs="$root/build/test-logs"

bash scripts/install-deps.sh || { echo "installing the packages failed"; echo "0 passed, 1 failed"; exit 1; }
mkdir -p "$logs"

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "PASS $1"; }
fail() { failed=$((failed + 1)); echo "FAIL $1"; }

build() {
  if bash scripts/build.sh "$1" >"$logs/build-$1.log" 2>&1; then
    return 0
  fi
  tail -30 "$logs/build-$1.log"
  fail "build $1"
  return 1
}

# A GoogleTest binary: every test it runs counts.
run_gtest() {
  local name=$1 binary=$2 log="$logs/$1.log"
  "$binary" >"$log" 2>&1
  local rc=$?
  local ok bad
  ok=$(grep -c '^\[       OK \]' "$log")
  bad=$(grep -c '^\[  FAILED  \] [A-Za-z].*(' "$log")
  passed=$((passed + ok))
  failed=$((failed + bad))
  echo "$name: $ok passed, $bad failed"
  if [ "$rc" -ne 0 ] && [ "$bad" -eq 0 ]; then
    tail -20 "$log"
    fail "$name exited with $rc"
  fi
  grep -A3 'Failure$' "$log" | head -60
}

if build linux; then
  run_gtest unit build/linux/unit_tests
fi

if build linux-sanitize; then
  if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      build/linux-sanitize/unit_tests >"$logs/unit-sanitize.log" 2>&1; then
    pass "unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
  else
    grep -E 'ERROR|runtime error|FAILED' "$logs/unit-sanitize.log" | head -20
    fail "unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
  fi
fi

if build fuzz; then
  mkdir -p build/fuzz/corpus
  if (cd build/fuzz && ./fuzz_convert -max_total_time="${VELMORA_FUZZ_SECONDS:-30}" \
        -max_len=256 -print_final_stats=1 corpus) >"$logs/fuzz.log" 2>&1; then
    pass "entry conversion fuzzed for ${VELMORA_FUZZ_SECONDS:-30} s ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$logs/fuzz.log" | grep -o '[0-9]*$') runs)"
  else
    tail -20 "$logs/fuzz.log"
    fail "entry conversion fuzzing"
  fi
fi

if build win32; then
  bash tests/e2e/run.sh >"$logs/e2e.log" 2>&1
  rc=$?
  grep -E '^(PASS|FAIL|  )' "$logs/e2e.log"
  ok=$(grep -c '^PASS ' "$logs/e2e.log")
  bad=$(grep -c '^FAIL ' "$logs/e2e.log")
  passed=$((passed + ok))
  failed=$((failed + bad))
  if [ "$rc" -ne 0 ] && [ "$bad" -eq 0 ]; then
    tail -20 "$logs/e2e.log"
    fail "end-to-end harness exited with $rc"
  fi
  echo "screenshots: $root/build/e2e/screenshots"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
