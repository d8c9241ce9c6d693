#!/usr/bin/env python3
"""Zips a folder the same bytes every time: make_zip.py OUT.zip FOLDER.

The entries lie under the folder's own name, in sorted order, each stamped
with SOURCE_DATE_EPOCH (UTC; 1980 at the earliest, the format's first year)
and with plain permissions (0755 for folders, 0644 for files), so that the
zip depends on the files' contents and names alone.
"""
import os
import sys
import time
import zipfile


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.splitlines()[0])
    out, folder = sys.argv[1], os.path.normpath(sys.argv[2])
    epoch = os.environ.get('SOURCE_DATE_EPOCH')
    if not epoch or not epoch.isdigit():
        sys.exit('make_zip.py: SOURCE_DATE_EPOCH must be set to a whole number of seconds')
    stamp = max(time.gmtime(int(epoch))[:6], (1980, 1, 1, 0, 0, 0))
    top = os.path.basename(folder)

    entries = []
    for here, dirs, files in os.walk(folder):
        rel = os.path.relpath(here, folder)
        name = top if rel == '.' else f'{top}/{rel}'
        entries.append((name + '/', None))
        entries += [(f'{name}/{f}', os.path.join(here, f)) for f in files]
    with zipfile.ZipFile(out, 'w') as z:
        for name, path in sorted(entries):
            info = zipfile.ZipInfo(name, stamp)
            info.create_system = 3  # the permissions below are Unix ones
            if path is None:
                info.external_attr = (0o40755 << 16) | 0x10
                z.writestr(info, b'')
            else:
                info.external_attr = 0o100644 << 16
                info.compress_type = zipfile.ZIP_DEFLATED
                with open(path, 'rb') as f:
                    z.writestr(info, f.read(), compresslevel=9)


if __name__ == '__main__':
    main()
