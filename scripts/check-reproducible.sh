#!/usr/bin/env bash
# Builds velmora.exe a second time from a copy of the sources in another
# folder, later than the first build, and compares the two exes and their
# debug files byte for byte; on a difference it names the first differing
# bytes and the part of the file they lie in. Then makes the releases again
# in that copy (which has no git) with the same date, and compares their
# SHA256SUMS with those of build/release/. Prints a PASS or FAIL line for each.
set -uo pipefail
cd "$(dirname "$0")/.."
first=build/win32
files=(velmora.exe velmora.exe.debug)
for f in "${files[@]}"; do
  [ -f "$first/$f" ] || { echo "FAIL reproducible build: $first/$f is missing (build the win32 preset first)"; exit 1; }
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/velmora-again.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
# The tree the first build saw, as it is on disk, with or without git (a
# release tarball has none): everything but the build folder and what no
# build reads (git's own data, installed npm packages).
if ! tar --exclude=./build --exclude=./.git --exclude=node_modules -cf - . | tar -xf - -C "$tmp"; then
  echo "FAIL reproducible build: the sources could not be copied to $tmp"
  exit 1
fi
if [ ! -f "$tmp/CMakePresets.json" ]; then
  echo "FAIL reproducible build: the copy in $tmp holds no CMakePresets.json"
  exit 1
fi
if ! (cd "$tmp" && cmake --preset win32 >build.log 2>&1 &&
      cmake --build --preset win32 --target velmora -j "$(nproc)" >>build.log 2>&1); then
  tail -20 "$tmp/build.log"
  echo "FAIL reproducible build: the second build in $tmp failed"
  exit 1
fi

# Offset -> the section (or header) of a PE file it lies in, from objdump's table.
where() {
  local idx name size start _
  while read -r idx name size _ _ start _; do
    [[ $idx =~ ^[0-9]+$ ]] || continue
    (( 16#$start > 0 )) || continue  # a section with no bytes in the file
    if (( $2 >= 16#$start && $2 < 16#$start + 16#$size )); then
      echo "$name"
      return
    fi
  done < <(i686-w64-mingw32-objdump -h "$1")
  # The two header fields a build can change: the link time and the checksum.
  local pe
  pe=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  if (( $2 >= pe + 8 && $2 < pe + 12 )); then echo "PE header: time stamp"
  elif (( $2 >= pe + 88 && $2 < pe + 92 )); then echo "PE header: checksum"
  else echo "headers or padding"; fi
}

status=0
for f in "${files[@]}"; do
  a="$first/$f" b="$tmp/build/win32/$f"
  if cmp -s "$a" "$b"; then
    continue
  fi
  status=1
  echo "  $f differs: $(stat -c %s "$a") and $(stat -c %s "$b") bytes, $(cmp -l "$a" "$b" 2>/dev/null | wc -l) bytes differ"
  cmp -l "$a" "$b" 2>/dev/null | head -12 | while read -r pos x y; do
    off=$((pos - 1))
    printf "    at 0x%06x (%s): %02x here, %02x there\n" "$off" "$(where "$a" "$off")" "0$x" "0$y"
  done
done
if [ $status -eq 0 ]; then
  echo "PASS reproducible build: velmora.exe and velmora.exe.debug are the same bytes when built again in another folder"
else
  echo "FAIL reproducible build: a second build in another folder gave other bytes"
fi

# The releases, dated as the first ones were.
sums=build/release/SHA256SUMS
if [ ! -f "$sums" ]; then
  echo "FAIL reproducible release: no $sums to compare with (run scripts/release.sh first)"
  exit 1
fi
epoch=$(bash scripts/source-date-epoch.sh)
if ! (cd "$tmp" && SOURCE_DATE_EPOCH=$epoch bash scripts/release.sh >release.log 2>&1); then
  tail -20 "$tmp/release.log" | sed 's/^/  /'
  echo "FAIL reproducible release: scripts/release.sh failed in $tmp"
  exit 1
fi
if cmp -s "$sums" "$tmp/$sums"; then
  echo "PASS reproducible release: the .deb and both zips are the same bytes when made again in another folder"
else
  diff "$sums" "$tmp/$sums" | sed 's/^/  /'
  echo "FAIL reproducible release: made again in another folder, the releases gave other sums"
  status=1
fi
exit $status
