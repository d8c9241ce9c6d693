#!/usr/bin/env bash
# Builds and runs the snowfall benchmark under Wine in Xvfb, on a 1280x1024
# virtual desktop, and prints its table; then times its 1,000,000-dot tick's
# put from outside, up to the X server holding the batch (bench/watch/, whose
# watcher the desktop preset builds). Takes a few minutes.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh win32 >/dev/null || exit 1
bash scripts/build.sh desktop >/dev/null || exit 1  # the watcher
source scripts/wine-env.sh
source bench/watch/watch.sh
trap stop_wine_and_xvfb EXIT
start_xvfb || exit 1
wine_prefix || exit 1
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(wine --version)"
# Every program runs in the same virtual desktop, where windows maximize.
desktop=(wine explorer /desktop=velmora-bench,1280x1024)
timeout 1200 "${desktop[@]}" build/win32/bench/velmora_bench.exe
status=$?
# Wine draws into memory of its own and sends it to the X server later: the
# same measure as the native program's, from outside, on the kernel's raw
# monotonic clock (Wine's QueryPerformanceCounter, in 100 ns, and the watcher's).
watch_dir=$(pwd)/build/bench-watch-exe
echo "the 1,000,000-dot tick timed from outside:"
watched_ticks "$watch_dir" build/desktop/bench/watch/velmora_watcher \
  "${desktop[@]}" build/win32/bench/velmora_watched.exe "$(winepath -w "$watch_dir")"

# The real program between ticks: a show of 10 dots every 100 ms for ten
# seconds, its processor time (and the Wine server's) read from /proc. Other
# people run velmora.exe and Wine on this machine at the same time, so only
# this prefix's processes count.
in_prefix() { tr '\0' '\n' <"/proc/$1/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; }
# The processes of this prefix whose program (argv[0]) is NAME.
prefix_pids() {
  local p
  for p in $(pgrep -f -- "$1"); do
    in_prefix "$p" || continue
    case "$(tr '\0' '\n' <"/proc/$p/cmdline" 2>/dev/null | head -1)" in
      *[\\/]"$1"|"$1") echo "$p" ;;
    esac
  done
}
# The prefix's wineserver works in a folder named server-DEV-INODE after the
# prefix folder's device and inode (/tmp/.wine-UID/ upstream; Debian's Wine
# puts it in a /tmp/wine-XXXXXX/ of its own).
prefix_server() {
  local d i p name
  read -r d i < <(stat -c '%d %i' "$WINEPREFIX")
  name=$(printf 'server-%x-%x' "$d" "$i")
  for p in $(pgrep wineserver); do
    case "$(readlink "/proc/$p/cwd" 2>/dev/null)" in
      /tmp/*/"$name") echo "$p"; return ;;
    esac
  done
}
# "processor ticks start-time" of a process; the command name may hold spaces.
proc_times() { sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | awk '{ print $12 + $13, $20 }'; }

before=" $(prefix_pids velmora.exe | tr '\n' ' ') "
"${desktop[@]}" build/win32/bench/velmora_bench.exe --start-idle-show "$(winepath -w build/win32/velmora.exe)" >/dev/null 2>&1 &
pid=
for _ in $(seq 1 300); do
  for p in $(prefix_pids velmora.exe); do
    [[ $before == *" $p "* ]] || pid=$p
  done
  [ -n "$pid" ] && [ -z "$(prefix_pids velmora_bench.exe)" ] && break
  sleep 0.1
done
server=$(prefix_server)
if [ -z "$pid" ]; then
  echo "FAIL idle show: the program could not be started"
  exit 1
fi
if [ -z "$server" ]; then
  echo "FAIL idle show: no wineserver of $WINEPREFIX was found"
  exit 1
fi
echo "idle show: measuring velmora.exe PID $pid and wineserver PID $server (of $WINEPREFIX)"
sleep 1
hz=$(getconf CLK_TCK)
read -r a a_start < <(proc_times "$pid"); read -r s0 s_start < <(proc_times "$server"); t0=$(date +%s.%N)
sleep 10
read -r b b_start < <(proc_times "$pid"); read -r s1 s1_start < <(proc_times "$server"); t1=$(date +%s.%N)
# A process that ended (or whose number went to a new one) gave no measure.
if [ "${b_start:-}" != "$a_start" ]; then
  echo "FAIL idle show: velmora.exe (PID $pid) ended during the measure"
  exit 1
fi
if [ "${s1_start:-}" != "$s_start" ]; then
  echo "FAIL idle show: the wineserver (PID $server) ended during the measure"
  exit 1
fi
awk -v a="$a" -v b="$b" -v s0="$s0" -v s1="$s1" -v t0="$t0" -v t1="$t1" -v hz="$hz" 'BEGIN {
  printf "idle show (10 dots every 100 ms, %.1f s): velmora.exe %.2f%% of one core, wineserver %.2f%%\n",
    t1 - t0, (b - a) / hz / (t1 - t0) * 100, (s1 - s0) / hz / (t1 - t0) * 100 }'
exit $status
