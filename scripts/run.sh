#!/usr/bin/env bash
# Builds velmora.exe and starts it under Wine on the current display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh win32 >/dev/null
source scripts/wine-env.sh
if [ -z "${DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
There is no display (DISPLAY is not set), so the window has nowhere to show.
Run this command from a desktop session, or over ssh with X forwarding (ssh -X),
or give it a virtual display and look at it with a screenshot:
  Xvfb :5 -screen 0 1280x1024x24 &  DISPLAY=:5 scripts/run.sh
  DISPLAY=:5 import -window root shot.png
MSG
  exit 1
fi
wine_prefix
exec wine build/win32/velmora.exe
