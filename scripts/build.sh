#!/usr/bin/env bash
# Configures and builds one preset: scripts/build.sh win32|desktop|web|linux|linux-sanitize|fuzz
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:?preset}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
