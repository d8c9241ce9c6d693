// What a person reads off the native program's pictures: which controls
// show, the focus marks FLTK draws (an entry's caret, a button's dotted
// rectangle), the buttons and lines of a box, and texts read by tesseract
// (rus+eng, the picture scaled 4x, as x11.md measured). Readings are kept by
// the picture's pixels, so that a picture read once is not read again.
import { createHash } from 'node:crypto';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { encodePng } from '../../lib/png.js';
import { run } from './desk.js';

export const lum = (c) => ((((c >> 16) & 255) * 3 + ((c >> 8) & 255) * 6 + (c & 255)) / 10);
const BLACK = 0, WHITE = 0xffffff;
export const dark = (c) => c >= 0 && lum(c) < 90;

// Letters alike in the Latin and Cyrillic alphabets, as OCR mixes them up:
// each word is written in the alphabet most of its letters are in.
const LATIN = 'ABCEHKMOPTXaceopxy', CYRILLIC = 'АВСЕНКМОРТХасеорху';
function oneAlphabet(word) {
  const cyr = [...word].filter((c) => /[\u0400-\u04ff]/.test(c) && !CYRILLIC.includes(c)).length;
  const lat = [...word].filter((c) => /[A-Za-z]/.test(c) && !LATIN.includes(c)).length;
  if (cyr > lat) return [...word].map((c) => (LATIN.includes(c) ? CYRILLIC[LATIN.indexOf(c)] : c)).join('');
  // Latin where nothing tells: the program's own words are English.
  word = [...word].map((c) => (CYRILLIC.includes(c) ? LATIN[CYRILLIC.indexOf(c)] : c)).join('');
  // A letter O among digits or before an x is the digit.
  return word.replace(/O(?=[xX\d])|(?<=\d)O/g, '0');
}
// Typographic quotes as the plain ones the program writes.
// Typographic quotes as the plain ones the program writes; a double quote
// is two single ones run together, as the program's messages quote.
const plain = (s) => s.replace(/[\u2018\u2019\u201a`\u00b4]/g, "'").replace(/[\u201c\u201d\u201e"]/g, "''");
export const cleanWord = (w) => oneAlphabet(plain(w));

export class Reader {
  constructor(work) {
    this.work = work;
    this.cache = new Map();
    this.count = 0;
  }

  // The words tesseract finds in rect of pic, each with its place on the
  // screen and its line: [{ text, x, y, w, h, line }]. sharp: the scaled
  // picture made black and white first, which read a box's lone quotes,
  // signs and letters ("'-' is", "$G") right where the grey edges did not.
  async words(pic, rect, psm, label, lang = 'rus+eng', sharp = false) {
    const r = clip(rect, pic.where);
    if (r.w <= 0 || r.h <= 0) return [];
    const rgba = Buffer.alloc(r.w * r.h * 4);
    for (let y = 0; y < r.h; ++y)
      for (let x = 0; x < r.w; ++x) {
        const c = pic.at(r.x + x, r.y + y), o = (y * r.w + x) * 4;
        rgba[o] = (c >> 16) & 255, rgba[o + 1] = (c >> 8) & 255, rgba[o + 2] = c & 255, rgba[o + 3] = 255;
      }
    const key = createHash('sha1').update(rgba).update(`${r.w}x${r.h}/${psm}/${lang}/${sharp}`).digest('hex');
    let found = this.cache.get(key);
    if (!found) {
      const file = join(this.work, `ocr-${++this.count}-${label}.png`);
      writeFileSync(file, encodePng(r.w, r.h, rgba));
      const big = `${file.slice(0, -4)}-4x.png`;
      await run('convert', [file, '-resize', '400%', ...(sharp ? ['-threshold', '60%'] : []), big]);
      const tsv = (await run('tesseract', [big, '-', '-l', lang, '--psm', String(psm), 'tsv'],
        { ...process.env, OMP_THREAD_LIMIT: '1' }, undefined, 120000)).toString('utf8');
      found = [];
      for (const row of tsv.split('\n')) {
        const f = row.split('\t');
        if (f.length < 12 || f[0] !== '5' || !f[11].trim()) continue;
        found.push({ text: cleanWord(f[11].trim()), line: `${f[2]}/${f[3]}/${f[4]}`,
          x: Math.floor(+f[6] / 4), y: Math.floor(+f[7] / 4), w: Math.ceil(+f[8] / 4), h: Math.ceil(+f[9] / 4) });
      }
      this.cache.set(key, found);
    }
    return found.map((w) => ({ ...w, x: w.x + r.x, y: w.y + r.y }));
  }

  // The text of one line (or a few words) in rect, words joined by a space.
  async line(pic, rect, psm, label, lang) {
    return (await this.words(pic, rect, psm, label, lang)).map((w) => w.text).join(' ');
  }
}

export function clip(r, to) {
  const x = Math.max(r.x, to.x), y = Math.max(r.y, to.y);
  return { x, y, w: Math.min(r.x + r.w, to.x + to.w) - x, h: Math.min(r.y + r.h, to.y + to.h) - y };
}
export const shrink = (r, n) => ({ x: r.x + n, y: r.y + n, w: r.w - 2 * n, h: r.h - 2 * n });

// A control shows when each side of its rectangle is painted by it: its
// outermost line, or the one inside it, neither black nor white (its frame;
// the snow is white and the ground black).
export function shows(pic, r) {
  const sides = [[[r.x, r.y, r.w, 1], [r.x, r.y + 1, r.w, 1]], [[r.x, r.y + r.h - 1, r.w, 1], [r.x, r.y + r.h - 2, r.w, 1]],
    [[r.x, r.y, 1, r.h], [r.x + 1, r.y, 1, r.h]], [[r.x + r.w - 1, r.y, 1, r.h], [r.x + r.w - 2, r.y, 1, r.h]]];
  return sides.every((side) => side.some(([x, y, w, h]) => {
    const framed = pic.count({ x, y, w, h }, (c) => c >= 0 && c !== BLACK && c !== WHITE);
    return framed * 10 >= w * h * 8;
  }));
}

// An entry's caret: a dark column that runs most of the height of its face.
// Its columns are returned, so that a reading leaves them out.
export function caret(pic, face) {
  const cols = [];
  for (let x = face.x; x < face.x + face.w; ++x) {
    let run = 0, best = 0;
    for (let y = face.y; y < face.y + face.h; ++y) {
      run = dark(pic.at(x, y)) ? run + 1 : 0;
      best = Math.max(best, run);
    }
    if (best >= face.h * 0.75) cols.push(x);
  }
  return cols;
}

// A button's focus mark: a dotted line along the top of its face.
export function dotted(pic, r, scale) {
  for (let y = r.y + 1; y <= r.y + Math.ceil(5 * scale); ++y) {
    let flips = 0;
    for (let x = r.x + 1; x < r.x + r.w - 2; ++x) if (dark(pic.at(x, y)) && !dark(pic.at(x + 1, y))) ++flips;
    if (flips >= r.w / 4) return true;
  }
  return false;
}

// Whether any pixel of rect is dark ink, leaving out the columns skip.
export function inked(pic, rect, skip = []) {
  return pic.count(rect, (c, x) => dark(c) && !skip.includes(x)) > 0;
}

// The rows of rect with ink (far from face's luminance), in bands: a text
// line each, or a row of buttons: [{ x, y, w, h }].
export function bands(pic, rect, face) {
  const out = [];
  const f = lum(face);
  for (let y = rect.y; y < rect.y + rect.h; ++y) {
    let first = -1, last = -1;
    for (let x = rect.x; x < rect.x + rect.w; ++x)
      if (Math.abs(lum(pic.at(x, y)) - f) > 50) {
        if (first < 0) first = x;
        last = x;
      }
    if (first < 0) continue;
    const b = out[out.length - 1];
    if (b && b.y + b.h === y) {
      const right = Math.max(b.x + b.w, last + 1);
      b.x = Math.min(b.x, first);
      b.w = right - b.x;
      ++b.h;
    } else {
      out.push({ x: first, y, w: last - first + 1, h: 1 });
    }
  }
  return out;
}

// The runs of inked columns in band, apart by a gap of face of gap or more.
export function runs(pic, band, face, gap) {
  const out = [];
  const f = lum(face);
  for (let x = band.x; x < band.x + band.w; ++x) {
    let any = false;
    for (let y = band.y; y < band.y + band.h && !any; ++y) any = Math.abs(lum(pic.at(x, y)) - f) > 50;
    if (!any) continue;
    const r = out[out.length - 1];
    if (r && x - (r.x + r.w) < gap) r.w = x + 1 - r.x;
    else out.push({ x, y: band.y, w: 1, h: band.h });
  }
  return out;
}

// The most common colour of rect.
export function commonest(pic, rect) {
  const n = new Map();
  pic.count(rect, (c) => (n.set(c, (n.get(c) || 0) + 1), false));
  let best = -1, most = 0;
  for (const [c, k] of n) if (k > most) best = c, most = k;
  return best;
}
