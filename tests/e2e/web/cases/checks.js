// The checks several web cases share: the setup state in a picture, the
// page's background, the entries' values, the error box as a person reads
// it, and the show's picture.
import { check, checkEq, show, waitFor } from '../harness.js';
import { BLACK, WHITE, channels, coloured, reddish } from '../png.js';
import { CLIENT, CONTROLS, FRAME, controlRect, inControl } from '../program.js';
import { contains, showRect } from '../view.js';

export const grey = (c) => {
  const [r, g, b] = channels(c);
  return Math.max(r, g, b) - Math.min(r, g, b) <= 8;
};
// A dot: white, or white dimmed by the backdrop of an open box.
export const bright = (c) => grey(c) && channels(c)[0] >= 180;
export const dark = (c) => grey(c) && channels(c)[0] <= 40;

// The entries' texts as they show, also under a box.
export async function entryValues(p) {
  const c = await p.shownControls();
  return ['Edit1', 'Edit2', 'Edit3'].map((n) => (c[n] ? c[n].value : null));
}

// The setup state in picture pic: the page's own background around the
// frame, the frame at its place, the client area black outside the controls
// (white dots allowed), every control's edges painted. Under an open box the
// page may dim it all: black and white then count as dark and bright.
export function expectSetupPicture(pic, when, { underBox = false, boxes = [] } = {}) {
  const bg = pic.at(FRAME.x - 1, FRAME.y - 1);
  const isBlack = underBox ? dark : (c) => c === BLACK;
  const isWhite = underBox ? bright : (c) => c === WHITE;
  check(bg !== BLACK && bg !== WHITE && !dark(bg) && !bright(bg), `${when}: the page's background is neither black nor white (${bg.toString(16)})`);
  // Left of and above the frame the background itself; right of and below
  // it a shadow of a pixel may lie, then the background.
  const outside = [
    [FRAME.x - 1, FRAME.y + 50], [FRAME.x + 50, FRAME.y - 1],
    [FRAME.x + FRAME.w + 1, FRAME.y + 50], [FRAME.x + 50, FRAME.y + FRAME.h + 1],
  ];
  for (const [x, y] of outside) checkEq(pic.at(x, y).toString(16), bg.toString(16), `${when}: the background just outside the frame at ${x},${y}`);
  const inside = [[FRAME.x, FRAME.y + 50], [FRAME.x + 50, FRAME.y], [FRAME.x + FRAME.w - 1, FRAME.y + 50], [FRAME.x + 50, FRAME.y + FRAME.h - 1]];
  for (const [x, y] of inside) check(pic.at(x, y) !== bg, `${when}: the frame's edge at ${x},${y} is painted`);
  const frameEdge = pic.count({ x: FRAME.x, y: FRAME.y, w: FRAME.w, h: 4 }, (c) => c !== bg) +
    pic.count({ x: FRAME.x, y: FRAME.y + FRAME.h - 4, w: FRAME.w, h: 4 }, (c) => c !== bg);
  check(frameEdge >= FRAME.w * 8 * 0.9, `${when}: the frame's top and bottom edges are painted (${frameEdge} of ${FRAME.w * 8} pixels)`);
  const covered = (x, y) => boxes.some((b) => contains(b, x, y));
  const notBlack = pic.count(CLIENT, (c, x, y) => !inControl(x, y) && !covered(x, y) && !isBlack(c) && !isWhite(c));
  checkEq(notBlack, 0, `${when}: pixels of the client area ${showRect(CLIENT)} outside the controls neither black nor a white dot`);
  for (const c of CONTROLS) {
    const r = controlRect(c);
    const sides = [
      [{ x: r.x, y: r.y, w: r.w, h: 1 }, { x: r.x, y: r.y + 1, w: r.w, h: 1 }],
      [{ x: r.x, y: r.y + r.h - 1, w: r.w, h: 1 }, { x: r.x, y: r.y + r.h - 2, w: r.w, h: 1 }],
      [{ x: r.x, y: r.y, w: 1, h: r.h }, { x: r.x + 1, y: r.y, w: 1, h: r.h }],
      [{ x: r.x + r.w - 1, y: r.y, w: 1, h: r.h }, { x: r.x + r.w - 2, y: r.y, w: 1, h: r.h }],
    ];
    for (const side of sides) {
      const best = Math.max(...side.map((e) => pic.count(e, (col) => !isBlack(col))));
      const all = side[0].w * side[0].h;
      check(best * 10 >= all * 9, `${when}: ${c.name} shows at ${showRect(r)} (${best} of ${all} pixels of a side painted)`);
    }
  }
}

// The error box for entry text: caption, exact message, a red stop sign with
// white in it, one button OK that has the focus.
export async function expectErrorBox(p, d, text, shotName) {
  const what = `entry ${show(text)}`;
  const lines = d.text.split('\n').map((l) => l.replace(/\s+$/, '')).filter((l) => l.trim());
  checkEq(lines[0] ?? '', 'Velmora 1.0', `${what}: the box's caption`);
  const message = `'${text}' is not a valid integer value.`;
  check(d.text.includes(message), `${what}: the box reads ${show(d.text)}, expected it to hold ${show(message)}`);
  checkEq(d.buttons.map((b) => b.name), ['OK'], `${what}: the box's buttons`);
  check(d.buttons[0] && d.buttons[0].focused, `${what}: the OK button has the focus`);
  check(d.modal, `${what}: the box is modal`);
  const pic = shotName ? await p.shot(shotName) : await p.capture();
  const red = pic.count(d.box, reddish);
  check(red > 150, `${what}: the box shows a red stop sign (${red} red pixels)`);
  // The white cross: white pixels within the red disc's bounds.
  let x0 = Infinity, y0 = Infinity, x1 = -1, y1 = -1;
  pic.count(d.box, (c, x, y) => {
    if (reddish(c)) x0 = Math.min(x0, x), y0 = Math.min(y0, y), x1 = Math.max(x1, x), y1 = Math.max(y1, y);
    return false;
  });
  const disc = { x: x0, y: y0, w: x1 - x0 + 1, h: y1 - y0 + 1 };
  const cross = x1 < 0 ? 0 : pic.count(disc, (c) => c === WHITE);
  check(cross > 20 && disc.w >= 16 && disc.w <= 64 && Math.abs(disc.w - disc.h) <= 2,
    `${what}: the stop sign, a red disc of ${disc.w}x${disc.h} with a white cross (${cross} white pixels in it)`);
  const mx = d.box.x + d.box.w / 2, my = d.box.y + d.box.h / 2;
  check(Math.abs(mx - 640) < 60 && Math.abs(my - 512) < 120, `${what}: the box opens in the middle of the page: its box ${showRect(d.box)}`);
  return pic;
}

// The show's picture: below the title bar along the top, the whole page is
// the client area, nothing on it but black and white. Returns the first row
// of the client area, or -1.
export function showClientTop(pic) {
  const bw = (c) => c === BLACK || c === WHITE;
  let top = -1;
  for (let y = 0; y < 60; ++y) {
    if (pic.count({ x: 0, y, w: pic.width, h: 1 }, bw) === pic.width) {
      top = y;
      break;
    }
  }
  return top;
}

export { coloured, reddish, waitFor };
