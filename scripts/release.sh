#!/usr/bin/env bash
# Builds every release into build/release/: velmora_VERSION_amd64.deb (CPack),
# velmora-VERSION-win32.zip (the exe, README.md, LICENSE),
# velmora-VERSION-web.zip (the page's files, LICENSE) and SHA256SUMS.
# Every file and zip entry is stamped with SOURCE_DATE_EPOCH: as given, else
# as scripts/source-date-epoch.sh says (the last commit's time, or without git
# the changelog's), so that two trees of one commit give the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
out=build/release
jobs=${VELMORA_JOBS:-4}

SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(bash scripts/source-date-epoch.sh)}
export SOURCE_DATE_EPOCH
echo "release $version, files dated $(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S') UTC"

bash scripts/install-deps.sh
stage=$(mktemp -d "${TMPDIR:-/tmp}/velmora-release.XXXXXX")
trap 'rm -rf "$stage"' EXIT
rm -rf "$out"
mkdir -p "$out"

# The .deb: CPack builds what it packs, then takes its files' times from SOURCE_DATE_EPOCH.
cmake --preset desktop >/dev/null
cmake --build --preset desktop -j "$jobs"
rm -f build/desktop/velmora_*.deb
(cd build/desktop && cpack -G DEB >/dev/null)
cp "build/desktop/velmora_${version}_amd64.deb" "$out/"

# The zips: what each preset installs, under the zip's own name.
for preset in win32 web; do
  name="velmora-$version-$preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs" --target velmora $([ "$preset" = web ] && echo velmora_page)
  cmake --install "build/$preset" --prefix "$stage/$name" >/dev/null
  python3 tools/make_zip.py "$out/$name.zip" "$stage/$name"
done

(cd "$out" && sha256sum "velmora_${version}_amd64.deb" "velmora-$version-win32.zip" "velmora-$version-web.zip" >SHA256SUMS)
echo "in $out:"
cat "$out/SHA256SUMS"
