#!/usr/bin/env bash
# Builds and runs the snowfall benchmark under Wine in Xvfb, on a 1280x1024
# virtual desktop, and prints its table. Takes a few minutes.
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh win32 >/dev/null || exit 1
source scripts/wine-env.sh
trap stop_wine_and_xvfb EXIT
start_xvfb || exit 1
wine_prefix || exit 1
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(wine --version)"
# Every program runs in the same virtual desktop, where windows maximize.
desktop=(wine explorer /desktop=velmora-bench,1280x1024)
timeout 1200 "${desktop[@]}" build/win32/bench/velmora_bench.exe
status=$?

# The real program between ticks: a show of 10 dots every 100 ms for ten
# seconds, its processor time (and the Wine server's) read from /proc.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
# The Wine process that runs the program named (a pattern), not the desktop
# or the starter that named it on their command lines.
wine_pid() {
  local p
  for p in $(pgrep -f "$1"); do
    case "$(tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null)" in
      *explorer*|*start.exe*) ;;
      *) if [ -z "${2:-}" ] || ! tr '\0' ' ' <"/proc/$p/cmdline" | grep -q -- "$2"; then echo "$p"; return; fi ;;
    esac
  done
}
"${desktop[@]}" build/win32/bench/velmora_bench.exe --start-idle-show "$(winepath -w build/win32/velmora.exe)" >/dev/null 2>&1 &
pid=
for _ in $(seq 1 300); do
  pid=$(wine_pid 'velmora\.exe' velmora_bench)
  [ -n "$pid" ] && [ -z "$(wine_pid 'velmora_bench\.exe')" ] && break
  sleep 0.1
done
if [ -n "$pid" ]; then
  sleep 1
  server=$(pgrep wineserver | head -1)
  hz=$(getconf CLK_TCK)
  a=$(cpu_ticks "$pid"); s0=$(cpu_ticks "$server"); t0=$(date +%s.%N)
  sleep 10
  b=$(cpu_ticks "$pid"); s1=$(cpu_ticks "$server"); t1=$(date +%s.%N)
  awk -v a="$a" -v b="$b" -v s0="$s0" -v s1="$s1" -v t0="$t0" -v t1="$t1" -v hz="$hz" 'BEGIN {
    printf "idle show (10 dots every 100 ms, %.1f s): velmora.exe %.2f%% of one core, wineserver %.2f%%\n",
      t1 - t0, (b - a) / hz / (t1 - t0) * 100, (s1 - s0) / hz / (t1 - t0) * 100 }'
else
  echo "idle show: the program could not be started"
  status=1
fi
exit $status
