#!/usr/bin/env bash
# Prints the time the releases are dated, in seconds since 1970: the last
# commit's, or in a tree without git (a tarball) the latest entry's of the
# package's changelog, which every copy of the tree carries alike.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -e .git ]; then
  git log -1 --format=%ct
else
  dpkg-parsechangelog -l res/debian/changelog -S Timestamp
fi
