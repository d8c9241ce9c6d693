#!/usr/bin/env python3
"""Writes a 32x32, 16-colour .ico from a text grid of palette letters.

Each of the grid's 32 lines has 32 letters: '.' black, 'd' dark grey,
'g' light grey, 'W' white. The icon is opaque (its mask is all clear).
Usage: make_icon.py GRID.txt OUT.ico
"""
import struct
import sys

# The standard 16-colour palette, as (blue, green, red, 0).
PALETTE = [
    (0, 0, 0), (0, 0, 128), (0, 128, 0), (0, 128, 128),
    (128, 0, 0), (128, 0, 128), (128, 128, 0), (192, 192, 192),
    (128, 128, 128), (0, 0, 255), (0, 255, 0), (0, 255, 255),
    (255, 0, 0), (255, 0, 255), (255, 255, 0), (255, 255, 255),
]
LETTERS = {'.': 0, 'd': 8, 'g': 7, 'W': 15}
SIZE = 32


def main(grid_path, out_path):
    rows = [line.rstrip('\n') for line in open(grid_path, encoding='utf-8')]
    rows = [r for r in rows if r]
    if len(rows) != SIZE or any(len(r) != SIZE for r in rows):
        sys.exit(f'{grid_path}: the grid must be {SIZE} lines of {SIZE} letters')
    pixels = [[LETTERS[c] for c in r] for r in rows]

    header = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE * 2, 1, 4, 0, 0, 0, 0, 0, 0)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in
                       [(c[2], c[1], c[0]) for c in PALETTE])
    xor = bytearray()
    for row in reversed(pixels):  # bitmaps are stored bottom-up
        for x in range(0, SIZE, 2):
            xor.append(row[x] << 4 | row[x + 1])
    mask = bytes(SIZE * SIZE // 8)
    image = header + palette + bytes(xor) + mask

    directory = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    with open(out_path, 'wb') as out:
        out.write(directory + entry + image)


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
