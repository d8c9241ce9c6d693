#!/usr/bin/env python3
"""Writes the program's icon from a text grid of palette letters: a 32x32,
16-colour .ico for the Windows program and, for the Linux desktop, a 32x32
PNG, a C++ include with the same pixels as RGBA bytes (the window icon) and
the desktop's icon theme: a PNG at each of HICOLOR_SIZES and an SVG.

Each of the grid's 32 lines has 32 letters: '.' black, 'd' dark grey,
'g' light grey, 'W' white. The icon is opaque (its mask is all clear).
Usage: make_icon.py GRID.txt [OUT.ico] [--png OUT.png] [--cpp OUT.inc] [--hicolor DIR]
"""
import argparse
import os
import struct
import sys
import zlib

# The standard 16-colour palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
LETTERS = {'.': 0, 'd': 8, 'g': 7, 'W': 15}
SIZE = 32
# The sizes the desktop's icon theme asks for, in pixels.
HICOLOR_SIZES = [16, 24, 32, 48, 64, 128, 256]


def read_grid(grid_path):
    rows = [line.rstrip('\n') for line in open(grid_path, encoding='utf-8')]
    rows = [r for r in rows if r]
    if len(rows) != SIZE or any(len(r) != SIZE for r in rows):
        sys.exit(f'{grid_path}: the grid must be {SIZE} lines of {SIZE} letters')
    return [[LETTERS[c] for c in r] for r in rows]


def write_ico(pixels, out_path):
    header = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE * 2, 1, 4, 0, 0, 0, 0, 0, 0)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in PALETTE)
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


def rgba_rows(pixels):
    return [bytes(v for i in row for v in PALETTE[i] + (255,)) for row in pixels]


def scaled(pixels, size):
    """The grid at `size` pixels with whole pixels only, never a blend: at a
    whole multiple of the grid each cell becomes a square of that many
    pixels; between multiples (48) the largest whole multiple sits centred
    on the black ground; below the grid (16, 24) each pixel takes the cell
    under its centre, so that rows and columns of the grid drop out."""
    if size < SIZE:
        pick = [(2 * i + 1) * SIZE // (2 * size) for i in range(size)]
        return [[pixels[y][x] for x in pick] for y in pick]
    scale = size // SIZE
    pad = (size - SIZE * scale) // 2
    out = [[0] * size for _ in range(size)]
    for y in range(SIZE * scale):
        for x in range(SIZE * scale):
            out[pad + y][pad + x] = pixels[y // scale][x // scale]
    return out


def write_png(pixels, out_path):
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body))

    size = len(pixels)
    # Colour type 6 (RGBA), 8 bits a channel; each row starts with filter 0.
    ihdr = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)
    raw = b''.join(b'\0' + row for row in rgba_rows(pixels))
    with open(out_path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) +
                  chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def write_cpp(pixels, grid_path, out_path):
    lines = [
        f'// Written by tools/make_icon.py from {grid_path}: do not edit.',
        f'// The program icon, {SIZE}x{SIZE} RGBA bytes row by row from the top.',
        f'constexpr int kProgramIconSize = {SIZE};',
        f'constexpr unsigned char kProgramIconRgba[{SIZE * SIZE * 4}] = {{',
    ]
    for row in rgba_rows(pixels):
        lines.append('    ' + ','.join(str(b) for b in row) + ',')
    lines.append('};')
    with open(out_path, 'w', encoding='utf-8') as out:
        out.write('\n'.join(lines) + '\n')


def write_svg(pixels, out_path):
    # One square a cell, edges on whole units, drawn without smoothing, so
    # that the picture stays as crisp as the grid at any size.
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
        f'viewBox="0 0 {SIZE} {SIZE}" shape-rendering="crispEdges">',
    ]
    for y, row in enumerate(pixels):
        for x, i in enumerate(row):
            lines.append(f'<rect x="{x}" y="{y}" width="1" height="1" fill="#{"%02x%02x%02x" % PALETTE[i]}"/>')
    lines.append('</svg>')
    with open(out_path, 'w', encoding='utf-8') as out:
        out.write('\n'.join(lines) + '\n')


def write_hicolor(pixels, folder):
    for size in HICOLOR_SIZES:
        apps = os.path.join(folder, f'{size}x{size}', 'apps')
        os.makedirs(apps, exist_ok=True)
        write_png(scaled(pixels, size), os.path.join(apps, 'velmora.png'))
    apps = os.path.join(folder, 'scalable', 'apps')
    os.makedirs(apps, exist_ok=True)
    write_svg(pixels, os.path.join(apps, 'velmora.svg'))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('grid')
    parser.add_argument('ico', nargs='?')
    parser.add_argument('--png')
    parser.add_argument('--cpp')
    parser.add_argument('--hicolor', metavar='DIR')
    args = parser.parse_args()
    pixels = read_grid(args.grid)
    if args.ico:
        write_ico(pixels, args.ico)
    if args.png:
        write_png(pixels, args.png)
    if args.cpp:
        write_cpp(pixels, args.grid, args.cpp)
    if args.hicolor:
        write_hicolor(pixels, args.hicolor)


if __name__ == '__main__':
    main()
