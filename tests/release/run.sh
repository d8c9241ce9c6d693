#!/usr/bin/env bash
# Builds the releases with scripts/release.sh and checks them as each
# ecosystem does: lintian on the .deb (no error, no warning), AppStream's
# validator on the tree the .deb installs and on its metadata, the desktop
# entry's validator, the icon theme against the grid, and the two zips'
# contents. Prints one PASS or FAIL line per check.
set -uo pipefail
cd "$(dirname "$0")/../.."
version=$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
out=build/release
id=org.example.velmora
mkdir -p build/test-logs
log=build/test-logs/release-build.log

if ! bash scripts/release.sh >"$log" 2>&1; then
  tail -20 "$log" | sed 's/^/  /'
  echo "FAIL release: scripts/release.sh failed; see $log"
  exit 1
fi
made=$(cd "$out" && ls | sort | tr '\n' ' ')
want=$(printf '%s\n' SHA256SUMS "velmora-$version-web.zip" "velmora-$version-win32.zip" "velmora_${version}_amd64.deb" | sort | tr '\n' ' ')
if [ "$made" = "$want" ] && (cd "$out" && sha256sum --quiet -c SHA256SUMS); then
  echo "PASS release: $out holds ${want}and the sums match"
else
  echo "FAIL release: $out holds ${made:-nothing}, expected $want with matching sums"
fi

deb="$out/velmora_${version}_amd64.deb"
tree=$(mktemp -d "${TMPDIR:-/tmp}/velmora-deb.XXXXXX")
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree" || { echo "FAIL release: $deb does not unpack"; exit 1; }

# Informational tags may stay; lintian runs as root here, and says so.
tags=$(lintian --fail-on error,warning "$deb" 2>&1)
rc=$?
tags=$(grep -v 'running with root privileges' <<<"$tags")
if [ $rc -eq 0 ] && ! grep -q '^[EW]:' <<<"$tags"; then
  echo "PASS lintian: no error and no warning on $(basename "$deb") ($(grep -c '^[A-Z]:' <<<"$tags") other tags)"
else
  echo "FAIL lintian on $(basename "$deb")"
  sed 's/^/  /' <<<"$tags"
fi

# AppStream: the metadata alone, and with the desktop entry and icons it names.
for how in "validate $tree/usr/share/metainfo/$id.metainfo.xml" "validate-tree $tree"; do
  if said=$(appstreamcli ${how%% *} --no-net --pedantic --explain "${how#* }" 2>&1) &&
     ! grep -qE '^[EWIP]: ' <<<"$said"; then
    echo "PASS appstreamcli ${how%% *} --pedantic: no issue"
  else
    echo "FAIL appstreamcli ${how%% *} --pedantic"
    sed 's/^/  /' <<<"$said"
  fi
done

desktop="$tree/usr/share/applications/$id.desktop"
if [ -f "$desktop" ] && said=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$said" ]; then
  echo "PASS desktop-file-validate: $id.desktop is clean"
else
  echo "FAIL desktop-file-validate $id.desktop"
  sed 's/^/  /' <<<"${said:-no such file}"
fi

python3 tests/release/check_icons.py res/velmora-icon.txt "$tree/usr/share/icons/hicolor"

# The zips: their files under the zip's own folder, nothing else.
check_zip() {
  local zip="$out/velmora-$version-$1.zip" dir="velmora-$version-$1" names expected
  shift
  names=$(unzip -Z1 "$zip" 2>/dev/null | sort | tr '\n' ' ')
  expected=$(printf "$dir/%s\n" "" "$@" | sort | tr '\n' ' ')
  if [ "$names" = "$expected" ] && unzip -tq "$zip" >/dev/null; then
    echo "PASS $(basename "$zip"): $*"
  else
    echo "FAIL $(basename "$zip") holds ${names:-nothing}, expected $expected"
  fi
}
check_zip win32 velmora.exe README.md LICENSE
# The page's files as its build names them; and every file its index.html loads is there.
page=$(sed -n 's/^VELMORA_WEB_PAGE_FILES:INTERNAL=//p' build/web/CMakeCache.txt | tr ';' '\n' | xargs -rn1 basename)
# shellcheck disable=SC2086
check_zip web velmora.js LICENSE $page
web="velmora-$version-web"
loads=$(unzip -p "$out/$web.zip" "$web/index.html" 2>/dev/null | grep -oE '(src|href)="[^":]+"' | sed 's/^[a-z]*="//; s/"$//')
# The listing is read once: grep -q stops reading early, and under pipefail
# the listing cut short by it would count as a file not found.
listed=$(unzip -Z1 "$out/$web.zip")
lost=$(for f in $loads; do grep -qxF "$web/$f" <<<"$listed" || echo "$f"; done)
if [ -n "$loads" ] && [ -z "$lost" ]; then
  echo "PASS $web.zip: index.html loads only files in the zip ($(echo $loads))"
else
  echo "FAIL $web.zip: index.html loads files not in the zip: ${lost:-(it loads none)}"
fi
