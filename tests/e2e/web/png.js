// Pictures from the browser's PNG screenshots: a decoder for 8-bit RGB and
// RGBA PNG files on Node's zlib, and the pixel queries the cases make,
// colours as 0xRRGGBB in page coordinates.
import { inflateSync } from 'node:zlib';

function paeth(a, b, c) {
  const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Decodes a non-interlaced 8-bit RGB or RGBA PNG into RGBA bytes.
export function decodePng(buf) {
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG file');
  let off = 8, width = 0, height = 0, type = 0;
  const idat = [];
  while (off < buf.length) {
    const len = buf.readUInt32BE(off), kind = buf.toString('latin1', off + 4, off + 8);
    const body = buf.subarray(off + 8, off + 8 + len);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      type = body[9];
      if (body[8] !== 8 || (type !== 2 && type !== 6) || body[12] !== 0)
        throw new Error(`PNG of depth ${body[8]}, type ${type}, interlace ${body[12]} is not read here`);
    } else if (kind === 'IDAT') idat.push(body);
    else if (kind === 'IEND') break;
    off += 12 + len;
  }
  const bpp = type === 6 ? 4 : 3, stride = width * bpp;
  const raw = inflateSync(Buffer.concat(idat));
  const rgba = new Uint8Array(width * height * 4);
  let prev = new Uint8Array(stride), line = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const f = raw[y * (stride + 1)], src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= bpp ? line[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      const pred = f === 0 ? 0 : f === 1 ? a : f === 2 ? b : f === 3 ? (a + b) >> 1 : paeth(a, b, c);
      line[i] = (src[i] + pred) & 255;
    }
    for (let x = 0; x < width; ++x) {
      const o = (y * width + x) * 4;
      rgba[o] = line[x * bpp];
      rgba[o + 1] = line[x * bpp + 1];
      rgba[o + 2] = line[x * bpp + 2];
      rgba[o + 3] = bpp === 4 ? line[x * bpp + 3] : 255;
    }
    [prev, line] = [line, prev];
  }
  return { width, height, rgba };
}

export const BLACK = 0x000000, WHITE = 0xffffff;

export class Picture {
  constructor({ width, height, rgba }) {
    this.width = width;
    this.height = height;
    this.rgba = rgba;
  }
  static fromPng(buf) {
    return new Picture(decodePng(buf));
  }
  at(x, y) {
    if (x < 0 || y < 0 || x >= this.width || y >= this.height) return -1;
    const o = (y * this.width + x) * 4;
    return (this.rgba[o] << 16) | (this.rgba[o + 1] << 8) | this.rgba[o + 2];
  }
  // Pixels of rect r ({x, y, w, h}, clipped to the picture) for which pred(colour, x, y) holds.
  count(r, pred) {
    let n = 0;
    const x0 = Math.max(0, r.x), y0 = Math.max(0, r.y);
    const x1 = Math.min(this.width, r.x + r.w), y1 = Math.min(this.height, r.y + r.h);
    for (let y = y0; y < y1; ++y) for (let x = x0; x < x1; ++x) if (pred(this.at(x, y), x, y)) ++n;
    return n;
  }
  whole() {
    return { x: 0, y: 0, w: this.width, h: this.height };
  }
}

export function channels(c) {
  return [(c >> 16) & 255, (c >> 8) & 255, c & 255];
}
// A stop sign's red: strong red, little green and blue.
export function reddish(c) {
  const [r, g, b] = channels(c);
  return r > 150 && g < 90 && b < 90;
}
// Neither grey, black nor white.
export function coloured(c) {
  const [r, g, b] = channels(c);
  return Math.max(r, g, b) - Math.min(r, g, b) > 40;
}
