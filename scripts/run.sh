#!/usr/bin/env bash
# Builds the program and starts it on the current display.
#   scripts/run.sh --wine   velmora.exe under Wine (the only way so far, so
#                           also what runs without an option)
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: scripts/run.sh [--wine]" >&2; exit 2; }
how=wine
while [ $# -gt 0 ]; do
  case "$1" in
    --wine) how=wine ;;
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

bash scripts/install-deps.sh
need_display
case "$how" in
  wine) run_wine ;;
esac
