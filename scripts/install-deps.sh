#!/usr/bin/env bash
# Installs every Debian package the build, the program under Wine and the tests need.
# Safe to run again: it skips the work when everything is already there.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  # the conformance suite on Win32: GoogleTest's sources, built with MinGW's POSIX-threads variant
  googletest g++-mingw-w64-i686-posix
  wine wine32:i386 fonts-wine xvfb x11-utils xdotool imagemagick xauth
  python3
  libfltk1.3-dev libx11-dev libxext-dev libxft-dev libxinerama-dev libxcursor-dev libxfixes-dev
  libxrender-dev libfontconfig-dev dpkg-dev desktop-file-utils file
  # the releases: zips (unzip checks them), the .deb's checks, its manual page's
  lintian appstream unzip gzip man-db
  openbox
  # the native program's end-to-end tests (openbox, XTest, OCR) and its install test
  openbox x11-xserver-utils xdotool tesseract-ocr tesseract-ocr-rus libx11-dev libxtst-dev libxres-dev debootstrap
  # the native program under XWayland, whose compositor ends under it in an end-to-end case
  weston xwayland
  # the web page: emscripten (it brings Debian's node and acorn), the browser it is tried in, and
  # fonts with Cyrillic for its texts
  emscripten chromium fonts-dejavu-core fonts-liberation
)
# npm for the browser tests' driver; Debian's conflicts with a node that is not Debian's own, so
# only where there is none.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "installing: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
