#!/usr/bin/env bash
# Installs the program's .deb into a clean Debian 12 root (debootstrap
# minbase, cached under build/e2e/install/) the way a user does, with
# apt-get, checks the files it lays out, and starts the installed program by
# its menu command on an Xvfb display of the host. Needs root.
# Usage: install-test.sh DEB. Prints one PASS or FAIL line per check.
set -uo pipefail
deb=${1:-}
[ -n "$deb" ] && deb=$(realpath -m "$deb")
cd "$(dirname "$0")/../.."
work="$(pwd)/build/e2e/install"
base="$work/base"    # the pristine root, made once
root="$work/root"    # this run's root: the pristine one with a layer on top
mkdir -p "$work"

status=0
pass() { echo "PASS install: $1"; }
fail() { echo "FAIL install: $1"; status=1; }

if [ -z "$deb" ] || [ ! -f "$deb" ]; then
  fail "no package ${deb:-given} (usage: install-test.sh DEB)"
  exit 1
fi
if [ "$(id -u)" -ne 0 ]; then
  fail "making a Debian root needs root"
  exit 1
fi

# The Debian entries of this machine's own apt configuration, one line each
# ("URI SUITE"), for bookworm and its updates.
debian_sources() {
  {
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk '$1 == "deb" { i = 2; if ($i ~ /^\[/) while ($i !~ /\]$/) i++; if ($i ~ /^\[/ || $i ~ /\]$/) i++; print $i, $(i + 1) }'
    cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
      awk 'BEGIN { RS = "" } /(^|\n)Types:[^\n]*deb/ {
             u = ""; s = ""
             n = split($0, line, "\n")
             for (k = 1; k <= n; k++) {
               if (line[k] ~ /^URIs:/) { sub(/^URIs:[ \t]*/, "", line[k]); split(line[k], a, " "); u = a[1] }
               if (line[k] ~ /^Suites:/) { sub(/^Suites:[ \t]*/, "", line[k]); s = line[k] }
             }
             m = split(s, suite, " ")
             for (k = 1; k <= m; k++) if (u != "") print u, suite[k]
           }'
  } | awk '$2 ~ /^bookworm(-updates|-security)?$/' | sort -u
}

source scripts/xvfb.sh
mounted=() app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  stop_xvfb
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}"; done
  rm -rf "$root" "$work/upper" "$work/overlay-work"
}
trap cleanup EXIT

# ---- The clean root, made once ----
start=$(date +%s)
if [ ! -f "$base/.velmora-ready" ]; then
  mirror=$(debian_sources | awk '$2 == "bookworm" { print $1; exit }')
  if [ -z "$mirror" ]; then
    fail "this machine's apt configuration names no Debian bookworm mirror"
    exit 1
  fi
  rm -rf "$base" "$base.tmp"
  if ! timeout 900 debootstrap --variant=minbase bookworm "$base.tmp" "$mirror" >"$work/debootstrap.log" 2>&1; then
    tail -5 "$work/debootstrap.log"
    fail "debootstrap from $mirror failed; see $work/debootstrap.log"
    exit 1
  fi
  debian_sources | awk '{ print "deb", $1, $2, "main" }' >"$base.tmp/etc/apt/sources.list"
  touch "$base.tmp/.velmora-ready"
  mv "$base.tmp" "$base"
fi
pass "a clean Debian 12 root ($(( $(date +%s) - start )) s; cached in $base)"

# ---- This run's root: a writable layer over the clean one, or a copy ----
rm -rf "$root" "$work/upper" "$work/overlay-work"
mkdir -p "$root" "$work/upper" "$work/overlay-work"
if mount -t overlay overlay -o "lowerdir=$base,upperdir=$work/upper,workdir=$work/overlay-work" "$root" 2>/dev/null; then
  mounted+=("$root")
else
  cp -a "$base/." "$root/"
fi
for fs in proc sys dev; do
  mount --bind "/$fs" "$root/$fs" && mounted+=("$root/$fs")
done
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

# ---- apt-get installs the package and what it depends on ----
start=$(date +%s)
if in_root sh -c "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -q /tmp/$(basename "$deb")" \
    >"$work/apt.log" 2>&1; then
  pass "apt-get install ./$(basename "$deb") ($(( $(date +%s) - start )) s, $(grep -c '^Setting up' "$work/apt.log") packages set up)"
else
  tail -15 "$work/apt.log"
  fail "apt-get install ./$(basename "$deb") failed; see $work/apt.log"
  exit 1
fi

# ---- The files it lays out ----
id=org.example.velmora
desktop="$root/usr/share/applications/$id.desktop"
icon="$root/usr/share/icons/hicolor/32x32/apps/velmora.png"
files_ok=1
[ -x "$root/usr/games/velmora" ] || { fail "/usr/games/velmora is not an installed program"; files_ok=0; }
file -b "$root/usr/games/velmora" 2>/dev/null | grep -q '^ELF' || { fail "/usr/games/velmora is not an ELF program"; files_ok=0; }
grep -q '^\[Desktop Entry\]' "$desktop" 2>/dev/null || { fail "no desktop entry /usr/share/applications/$id.desktop"; files_ok=0; }
[ "$(identify -format '%m %wx%h' "$icon" 2>/dev/null)" = "PNG 32x32" ] ||
  { fail "/usr/share/icons/hicolor/32x32/apps/velmora.png is not a 32x32 PNG"; files_ok=0; }
[ "$(in_root dpkg-query -W -f='${Status}' velmora 2>/dev/null)" = "install ok installed" ] ||
  { fail "dpkg does not list velmora as installed"; files_ok=0; }
[ $files_ok -eq 1 ] && pass "/usr/games/velmora, its desktop entry and its 32x32 icon are laid out"
# The manual page as man finds it (a minbase root has no man: its sections are
# read from the compressed page), and the metadata software centres read.
page=$(gzip -dc "$root/usr/share/man/man6/velmora.6.gz" 2>/dev/null)
missing=
for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" ENVIRONMENT "SEE ALSO"; do
  grep -qx "\.SH \"\?$section\"\?" <<<"$page" || missing+=" $section"
done
if [ -z "$page" ]; then fail "no manual page /usr/share/man/man6/velmora.6.gz"
elif [ -n "$missing" ]; then fail "the manual page velmora(6) lacks the sections:$missing"
else pass "the manual page velmora(6) is installed with its six sections"; fi
metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
if grep -q "<id>$id</id>" "$metainfo" 2>/dev/null &&
   grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo"; then
  pass "the AppStream metadata /usr/share/metainfo/$id.metainfo.xml is installed and names the desktop entry"
else
  fail "no AppStream metadata /usr/share/metainfo/$id.metainfo.xml naming $id.desktop"
fi

# ---- The installed program starts from its menu command and shows its window ----
command=$(sed -n 's/^Exec=//p' "$desktop" 2>/dev/null | head -1 | sed 's/ %[fFuUdDnNickvm]//g')
if [ -z "$command" ]; then
  fail "the desktop entry has no Exec command"
  exit 1
fi
if ! start_xvfb 1024x768x24 "$work/xvfb.log"; then
  fail "Xvfb did not start; see $work/xvfb.log"
  exit 1
fi
# A root colour that is neither black nor white, so that the window's black
# shows against it.
xsetroot -solid '#3a6ea5'
# The root reaches the display through its abstract socket, which a chroot
# shares. The command is found on a user's own path (Debian's, with the games).
chroot "$root" /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games HOME=/root LANG=C.UTF-8 DISPLAY="$DISPLAY" sh -c "exec $command" \
  >"$work/velmora.log" 2>&1 &
app_pid=$!
window=
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^Velmora 1\.0$' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$window" ]; then
  fail "the installed velmora ($command) showed no window \"Velmora 1.0\"; see $work/velmora.log"
  exit 1
fi
geometry=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                                          /Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h "+" x "+" y }')
sleep 0.3
import -window root "$work/installed.png" 2>/dev/null
# Black at the window's corner, white inside the first entry.
corner=$(convert "$work/installed.png" -format '%[hex:p{194,116}]' info: 2>/dev/null)
entry=$(convert "$work/installed.png" -format '%[hex:p{250,128}]' info: 2>/dev/null)
if [ "$geometry" = "161x116+192+114" ] && [ "$corner" = "000000" ] && [ "$entry" = "FFFFFF" ]; then
  pass "the installed velmora starts by \"$command\" and shows its window (161x116 at 192,114; picture $work/installed.png)"
else
  fail "the installed velmora's window is $geometry, black corner $corner, first entry $entry (expected 161x116+192+114, 000000, FFFFFF)"
fi
kill -0 "$app_pid" 2>/dev/null || fail "the installed velmora ended by itself"
exit $status
