# shellcheck shell=bash
# Sourced by the scripts that need a virtual X display: start_xvfb brings up
# an Xvfb on a display number Xvfb picks itself (-displayfd), so that runs
# side by side on one machine never share or race for a display, and
# stop_xvfb ends it; start_openbox and stop_openbox put a window manager on
# it. Every wait is bounded; a failure says why and returns 1.

# start_xvfb [SCREEN [LOG]]: SCREEN is WIDTHxHEIGHTxDEPTH (1280x1024x24 by
# default), LOG Xvfb's output (build/xvfb.log by default). Exports DISPLAY
# and XVFB_PID.
start_xvfb() {
  local screen=${1:-1280x1024x24}
  local log=${2:-"$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/xvfb.log"}
  local wait_s=${XVFB_WAIT_SECONDS:-20}
  mkdir -p "$(dirname "$log")"
  local fdfile
  fdfile=$(mktemp "${TMPDIR:-/tmp}/xvfb-display.XXXXXX") || return 1
  # Xvfb writes the number of the display it took, and a newline, to fd 3
  # once it accepts connections. -noreset: the root keeps what was painted on
  # it when the painting client (xsetroot) has gone.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$fdfile" >"$log" 2>&1 &
  XVFB_PID=$!
  local n='' i
  for ((i = 0; i < wait_s * 10; i++)); do
    if IFS= read -r n <"$fdfile" && [[ $n =~ ^[0-9]+$ ]]; then
      rm -f "$fdfile"
      export DISPLAY=":$n" XVFB_PID
      return 0
    fi
    if ! kill -0 "$XVFB_PID" 2>/dev/null; then
      wait "$XVFB_PID"
      echo "Xvfb exited with status $? before it named a display; see $log:" >&2
      tail -5 "$log" >&2
      rm -f "$fdfile"
      XVFB_PID=
      return 1
    fi
    sleep 0.1
  done
  echo "Xvfb named no display within $wait_s s; see $log" >&2
  kill "$XVFB_PID" 2>/dev/null
  wait "$XVFB_PID" 2>/dev/null
  rm -f "$fdfile"
  XVFB_PID=
  return 1
}

# Ends the Xvfb that this shell started with start_xvfb, if any.
stop_xvfb() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=
  fi
  return 0
}

# start_openbox LOG: openbox on $DISPLAY, up once it has published its check
# window on the root. Exports OPENBOX_PID.
start_openbox() {
  local log=$1 i
  openbox --sm-disable >"$log" 2>&1 &
  OPENBOX_PID=$!
  export OPENBOX_PID
  for ((i = 0; i < 100; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$OPENBOX_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "openbox did not come up on $DISPLAY; see $log" >&2
  stop_openbox
  return 1
}

# Ends the openbox that this shell started with start_openbox, if any.
stop_openbox() {
  if [ -n "${OPENBOX_PID:-}" ]; then
    kill "$OPENBOX_PID" 2>/dev/null
    wait "$OPENBOX_PID" 2>/dev/null
    OPENBOX_PID=
  fi
  return 0
}
