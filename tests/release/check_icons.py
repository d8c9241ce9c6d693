#!/usr/bin/env python3
"""Checks the icon theme a package installs against the icon's grid:
check_icons.py GRID.txt HICOLOR-DIR. Prints one PASS or FAIL line a size.

Each PNG is decoded here (any filter, 8-bit RGB or RGBA) and compared pixel
by pixel with the grid drawn in whole pixels: a cell a square of N/32 pixels
where N is a whole multiple of 32; at other sizes above 32 the largest such
picture centred on black; below 32 the cell under each pixel's centre. The
SVG must hold one 1x1 square a cell, in the cell's colour, drawn crisp.
"""
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

COLOURS = {'.': (0, 0, 0), 'd': (128, 128, 128), 'g': (192, 192, 192), 'W': (255, 255, 255)}
SIZES = [16, 24, 32, 48, 64, 128, 256]
GRID = 32


def decode_png(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG')
    pos, idat, header = 8, b'', None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f'depth {depth}, colour type {colour}, interlace {interlace}: not read here')
    bpp = 4 if colour == 6 else 3
    raw, stride = zlib.decompress(idat), width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if kind == 1: line[i] = (line[i] + a) & 255
            elif kind == 2: line[i] = (line[i] + b) & 255
            elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) + ((line[x * bpp + 3],) if bpp == 4 else (255,))
                     for x in range(width)])
        prev = line
    return width, height, rows


def expected(grid, size, x, y):
    if size < GRID:
        return COLOURS[grid[(2 * y + 1) * GRID // (2 * size)][(2 * x + 1) * GRID // (2 * size)]]
    scale = size // GRID
    pad = (size - GRID * scale) // 2
    gx, gy = (x - pad) // scale, (y - pad) // scale
    if x < pad or y < pad or gx >= GRID or gy >= GRID:
        return COLOURS['.']
    return COLOURS[grid[gy][gx]]


def check_png(grid, folder, size):
    path = f'{folder}/{size}x{size}/apps/velmora.png'
    try:
        width, height, rows = decode_png(path)
    except (OSError, ValueError, TypeError, zlib.error) as e:
        return f'{path}: {e}'
    if (width, height) != (size, size):
        return f'{path} is {width}x{height}'
    bad = [(x, y) for y in range(size) for x in range(size)
           if rows[y][x] != expected(grid, size, x, y) + (255,)]
    if bad:
        x, y = bad[0]
        return f'{len(bad)} pixels differ from the grid, the first at {x},{y}: {rows[y][x]}, expected {expected(grid, size, x, y)}'
    return None


def check_svg(grid, folder):
    path = f'{folder}/scalable/apps/velmora.svg'
    try:
        root = ET.parse(path).getroot()
    except (OSError, ET.ParseError) as e:
        return f'{path}: {e}'
    ns = '{http://www.w3.org/2000/svg}'
    if root.tag != ns + 'svg' or root.get('viewBox') != f'0 0 {GRID} {GRID}':
        return f'the root is {root.tag} with viewBox {root.get("viewBox")}, not an svg of 0 0 {GRID} {GRID}'
    if root.get('shape-rendering') != 'crispEdges':
        return 'the picture is not drawn with shape-rendering="crispEdges"'
    cells = {}
    for rect in root.iter(ns + 'rect'):
        if rect.get('width') != '1' or rect.get('height') != '1':
            return f'a rect of {rect.get("width")}x{rect.get("height")} at {rect.get("x")},{rect.get("y")}'
        key = (int(rect.get('x')), int(rect.get('y')))
        if key in cells:
            return f'two squares at {key}'
        cells[key] = rect.get('fill', '').lower()
    for y in range(GRID):
        for x in range(GRID):
            want = '#%02x%02x%02x' % COLOURS[grid[y][x]]
            if cells.get((x, y)) != want:
                return f'the cell {x},{y} is {cells.get((x, y))}, expected {want}'
    if len(cells) != GRID * GRID:
        return f'{len(cells)} squares for {GRID * GRID} cells'
    return None


def main():
    grid = [line.rstrip('\n') for line in open(sys.argv[1], encoding='utf-8') if line.strip()]
    folder = sys.argv[2]
    status = 0
    for size in SIZES:
        error = check_png(grid, folder, size)
        print(f'FAIL icon {size}x{size}: {error}' if error else
              f'PASS icon {size}x{size}: the grid in whole pixels')
        status |= bool(error)
    error = check_svg(grid, folder)
    print(f'FAIL icon scalable: {error}' if error else
          'PASS icon scalable: one crisp square a cell, in the grid\'s colours')
    return status | bool(error)


if __name__ == '__main__':
    sys.exit(main())
