#!/usr/bin/env bash
# Builds the program and starts it on the current display.
#   scripts/run.sh          velmora, the native Linux program
#   scripts/run.sh --wine   velmora.exe under Wine
#   scripts/run.sh --web    the page: serves build/web on 127.0.0.1 and opens it in a browser
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: scripts/run.sh [--wine|--web]" >&2; exit 2; }
how=native
while [ $# -gt 0 ]; do
  case "$1" in
    --wine) how=wine ;;
    --web) how=web ;;
    -h|--help) usage ;;
    *) echo "unknown option: $1" >&2; usage ;;
  esac
  shift
done

need_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  cat >&2 <<'MSG'
There is no display (DISPLAY is not set), so the window has nowhere to show.
Run this command from a desktop session, or over ssh with X forwarding (ssh -X),
or give it a virtual display and look at it with a screenshot:
  Xvfb -displayfd 1 -screen 0 1280x1024x24 &   # prints the display it took, say 5
  DISPLAY=:5 scripts/run.sh
  DISPLAY=:5 import -window root shot.png
MSG
  exit 1
}

# A window manager announces itself on the root window with a check window
# that carries the same property (a stale property names a window that is gone).
have_window_manager() {
  local id
  id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-fA-F]*$') || return 1
  xprop -id "$id" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q -- "$id\$"
}

# The native program. Where no window manager runs, it sizes its maximized
# window to the screen itself.
run_native() {
  bash scripts/build.sh desktop >/dev/null
  exec build/desktop/velmora
}

# velmora.exe under Wine. On a bare X display nothing would manage its window
# (a maximized window keeps its size there), so it runs in a Wine desktop as
# large as the screen, where Windows' own window management makes the show
# fill the screen.
run_wine() {
  bash scripts/build.sh win32 >/dev/null
  source scripts/wine-env.sh
  wine_prefix
  local exe="$VELMORA_BUILD/win32/velmora.exe"
  if have_window_manager; then
    exec wine "$exe"
  fi
  local size
  # The first screen's size; awk reads to the end so that xdpyinfo never
  # dies of a closed pipe.
  size=$(xdpyinfo | awk '/^ *dimensions:/ && !n++ { print $2 }')
  [[ $size =~ ^[0-9]+x[0-9]+$ ]] || { echo "could not read the screen's size from xdpyinfo" >&2; exit 1; }
  exec wine explorer /desktop=velmora,"$size" "$exe"
}

# The page, served on this machine only at a port the system picks (port 0:
# the server says which it took). The page needs no display here; where there
# is one, a browser opens it.
run_web() {
  bash scripts/build.sh web >/dev/null
  local log
  log=$(mktemp)
  python3 -u -m http.server 0 --bind 127.0.0.1 --directory build/web >"$log" 2>&1 &
  local server=$!
  trap 'kill "$server" 2>/dev/null; rm -f "$log"' EXIT
  trap 'exit 0' INT TERM
  local port="" i
  for i in $(seq 100); do
    port=$(grep -o 'port [0-9]*' "$log" | head -1 | cut -d' ' -f2) || true
    [ -n "$port" ] && break
    kill -0 "$server" 2>/dev/null || { cat "$log" >&2; exit 1; }
    sleep 0.1
  done
  [ -n "$port" ] || { echo "the web server did not start" >&2; cat "$log" >&2; exit 1; }
  local url="http://127.0.0.1:$port/"
  echo "Velmora is at $url (Ctrl+C stops the server)"
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    if command -v xdg-open >/dev/null 2>&1; then
      xdg-open "$url" >/dev/null 2>&1 &
    else
      chromium "$url" >/dev/null 2>&1 &
    fi
  fi
  wait "$server"
}

bash scripts/install-deps.sh
case "$how" in
  native) need_display; run_native ;;
  wine) need_display; run_wine ;;
  web) run_web ;;
esac
