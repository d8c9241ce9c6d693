#!/usr/bin/env bash
# Runs velmora.exe's benchmark under Wine first (bench/run.sh), then builds
# and runs the native program's snowfall benchmark in an Xvfb of its own
# (1280x1024) with openbox as the window manager, and prints its table with
# the exe's 1,000,000-dot figures of this run beside its own; then both
# programs' 1,000,000-dot ticks timed the same way from outside, up to the X
# server holding the batch (bench/watch/); then the processor time of the
# real build/desktop/velmora during a show of 10 dots every 100 ms. Takes about a quarter of an hour: the per-pixel way waits for
# the X server twice a dot. Extra arguments go to the benchmark program
# (--max-dots N for a quick look).
set -uo pipefail
cd "$(dirname "$0")/../.."
bash scripts/install-deps.sh
bash scripts/build.sh desktop >/dev/null || exit 1
source scripts/xvfb.sh
source bench/watch/watch.sh

logs=build/bench-native
mkdir -p "$logs"

# The exe's figures, measured just before ours on the same machine: the
# random numbers of a dot, a 1,000,000-dot tick's loop, drawing and screen
# update, and its whole tick a dot (the table's 1,000,000 row).
exe_log=$logs/exe-bench.txt
echo "velmora.exe under Wine first: bench/run.sh"
bash bench/run.sh >"$exe_log" 2>&1 || echo "bench/run.sh ended with status $?; see $exe_log"
sed 's/^/  exe | /' "$exe_log"
exe_figures=$(awk '
  /^the two random numbers of a dot alone:/ { floor = $9 }
  /^a 1,000,000-dot tick/ {
    for (i = 1; i < NF; i++) {
      if ($i == "loop") loop = $(i + 1)
      if ($i == "batch") draw = $(i + 1)
      if ($i == "update") update = $(i + 1)
    }
  }
  $1 == "1000000" { ns = $3 }
  END { if (floor != "" && loop != "" && draw != "" && update != "" && ns != "") print floor, loop, draw, update, ns }
' "$exe_log")
exe_args=()
if [ -n "$exe_figures" ]; then
  exe_args=(--exe-figures "$exe_figures")
else
  echo "the exe's 1,000,000-dot figures are not in $exe_log: the native figures stand alone"
fi
show=
cleanup() {
  [ -n "$show" ] && kill "$show" 2>/dev/null && wait "$show" 2>/dev/null
  stop_openbox
  stop_xvfb
}
trap cleanup EXIT
start_xvfb 1280x1024x24 "$logs/xvfb.log" || exit 1
start_openbox "$logs/openbox.log" || { echo "FAIL: openbox did not come up"; exit 1; }

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), Xvfb $(dpkg-query -W -f="\${Version}" xvfb 2>/dev/null), openbox $(dpkg-query -W -f="\${Version}" openbox 2>/dev/null)"
timeout 3600 build/desktop/bench/native/velmora_native_bench "${exe_args[@]}" "$@"
status=$?

# The figure measured alike for both: the exe's "drawing" and "screen update"
# end when Wine has handed its window's memory to the X server, ours when the
# server has drawn the batch (XSync); the watcher reads the screen for both.
watcher=build/desktop/bench/watch/velmora_watcher
echo "the 1,000,000-dot tick timed from outside:"
watched_ticks "$(pwd)/$logs/watch" "$watcher" build/desktop/bench/native/velmora_native_watched "$(pwd)/$logs/watch" |
  tee "$logs/watched.txt"
outside() { sed -n "s/^the batch on the X server, read from outside: \([0-9.]*\) ms after.*own put and update: \([0-9.]*\) ms.*/\1 \2/p" "$1" | head -1; }
read -r n_out n_own < <(outside "$logs/watched.txt")
read -r e_out e_own < <(outside "$exe_log")
if [ -n "${n_out:-}" ] && [ -n "${e_out:-}" ]; then
  echo
  echo "native beside velmora.exe under Wine, the same 1,000,000-dot tick timed alike from outside (medians of 7):"
  printf "%-60s  %8s  %8s  %10s\n" "" native exe native/exe
  awk -v no="$n_out" -v eo="$e_out" -v nw="$n_own" -v ew="$e_own" 'BEGIN {
    printf "%-60s  %8.2f  %8.2f  %9.2fx\n", "from the loop'"'"'s end to the X server holding the batch, ms", no, eo, no / eo
    printf "%-60s  %8.2f  %8.2f  %9.2fx\n", "the program'"'"'s own put and update in the same ticks, ms", nw, ew, nw / ew }'
else
  echo "the figures timed from outside are missing (native: ${n_out:-none}, exe: ${e_out:-none})"
fi

# The real program between ticks: a show of 10 dots every 100 ms (no beep)
# for ten seconds, its processor time read from /proc. Other people run
# velmora on this machine at the same time: only the process started here,
# by its id, counts.
# "processor-ticks start-time state" of a process; the command name may hold
# spaces. A child that ended stays a zombie (state Z) until it is waited for.
proc_times() { sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | awk '{ print $12 + $13, $20, $1 }'; }
fail() {
  echo "FAIL idle show: $*"
  exit 1
}

build/desktop/velmora >"$logs/velmora.log" 2>&1 &
show=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$show" --name '^Velmora 1\.0$' 2>/dev/null | head -1)
[ -n "$wid" ] || fail "no window of velmora (PID $show) showed within 20 s"
sleep 0.5
# Into each edit its number, then the start button; each click gives the
# control the focus, before its hint could show.
for field in "18 100" "42 10" "66 0"; do
  read -r y text <<<"$field"
  xdotool mousemove --window "$wid" 80 "$y" click 1 key ctrl+a type "$text"
done
xdotool mousemove --window "$wid" 116 92 click 1
for _ in $(seq 1 50); do
  xprop -id "$wid" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_MAXIMIZED_HORZ && break
  sleep 0.1
done
xprop -id "$wid" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_MAXIMIZED_HORZ ||
  fail "velmora (PID $show) did not maximize after the start button"
# The show draws: more white a second later.
sleep 1
w0=$("$watcher" --white-pixels "$wid")
sleep 1
w1=$("$watcher" --white-pixels "$wid")
[ "${w1:-0}" -gt "${w0:-0}" ] || fail "no dots came on velmora's window (white pixels: ${w0:-?}, then ${w1:-?})"
echo "idle show: measuring velmora PID $show (white pixels on its window: $w0, a second later $w1)"

hz=$(getconf CLK_TCK)
read -r a a_start a_state < <(proc_times "$show")
[ -n "${a_start:-}" ] && [ "$a_state" != Z ] || fail "velmora (PID $show) is gone before the measure"
t0=$(date +%s.%N)
sleep 10
read -r b b_start b_state < <(proc_times "$show")
t1=$(date +%s.%N)
# A process that ended (or whose number went to a new one) gave no measure.
if [ "${b_start:-}" != "$a_start" ] || [ "${b_state:-}" = Z ]; then
  fail "velmora (PID $show) ended during the measure"
fi
awk -v a="$a" -v b="$b" -v t0="$t0" -v t1="$t1" -v hz="$hz" 'BEGIN {
  printf "idle show (10 dots every 100 ms, %.1f s): velmora %.2f%% of one core (%d clock ticks of 1/%d s)\n",
    t1 - t0, (b - a) / hz / (t1 - t0) * 100, b - a, hz }'
exit $status
