// Pictures of the screen: device pixels as 0xRRGGBB at screen coordinates,
// the part of the screen they cover in `where`, and the counts the cases make.
import { writeFileSync } from 'node:fs';

import { decodePng, encodePng } from './png.js';

export const BLACK = 0x000000, WHITE = 0xffffff;

export class Picture {
  // rgba: width × height × 4 bytes; where: the screen rectangle they show.
  constructor(rgba, where) {
    this.rgba = rgba;
    this.where = where;
    this.width = where.w;
    this.height = where.h;
  }
  static fromPng(buf, x = 0, y = 0) {
    const { width, height, rgba } = decodePng(buf);
    return new Picture(rgba, { x, y, w: width, h: height });
  }
  // The colour at screen point x, y; -1 outside the picture.
  at(x, y) {
    x -= this.where.x, y -= this.where.y;
    if (x < 0 || y < 0 || x >= this.width || y >= this.height) return -1;
    const o = (y * this.width + x) * 4;
    return (this.rgba[o] << 16) | (this.rgba[o + 1] << 8) | this.rgba[o + 2];
  }
  alpha(x, y) {
    x -= this.where.x, y -= this.where.y;
    if (x < 0 || y < 0 || x >= this.width || y >= this.height) return 0;
    return this.rgba[(y * this.width + x) * 4 + 3];
  }
  // The pixels of r (clipped to the picture; all of it without r) for which pred(colour, x, y) holds.
  count(r, pred) {
    r = r || this.where;
    let n = 0;
    const x0 = Math.max(this.where.x, r.x), y0 = Math.max(this.where.y, r.y);
    const x1 = Math.min(this.where.x + this.width, r.x + r.w), y1 = Math.min(this.where.y + this.height, r.y + r.h);
    for (let y = y0; y < y1; ++y) for (let x = x0; x < x1; ++x) if (pred(this.at(x, y), x, y)) ++n;
    return n;
  }
  // The part r of the picture as a picture of its own; what of r lies
  // outside this one is left transparent black.
  cut(r) {
    const rgba = new Uint8Array(r.w * r.h * 4);
    const x0 = Math.max(r.x, this.where.x), x1 = Math.min(r.x + r.w, this.where.x + this.width);
    for (let y = Math.max(r.y, this.where.y); y < Math.min(r.y + r.h, this.where.y + this.height) && x1 > x0; ++y) {
      const from = ((y - this.where.y) * this.width + (x0 - this.where.x)) * 4;
      rgba.set(this.rgba.subarray(from, from + (x1 - x0) * 4), ((y - r.y) * r.w + (x0 - r.x)) * 4);
    }
    return new Picture(rgba, { ...r });
  }
  save(file) {
    writeFileSync(file, encodePng(this.width, this.height, this.rgba));
  }
}

export function channels(c) {
  return [(c >> 16) & 255, (c >> 8) & 255, c & 255];
}
export const grey = (c) => {
  const [r, g, b] = channels(c);
  return Math.max(r, g, b) - Math.min(r, g, b) <= 8;
};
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

// Rectangles.
export const contains = (r, x, y) => x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
export const inside = (a, b) => a.x >= b.x && a.y >= b.y && a.x + a.w <= b.x + b.w && a.y + a.h <= b.y + b.h;
export const overlap = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
export const showRect = (r) => (r ? `${r.x},${r.y} ${r.w}x${r.h}` : 'none');
