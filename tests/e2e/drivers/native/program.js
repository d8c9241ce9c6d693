// One run of the native program on a desk of the driver's: started as a
// child process, found by its process among the windows, read from outside
// through the agent (properties, geometry, pixels, bells) and driven with
// real input through XTest. See tests/e2e/README.md for the primitives.
import { spawn } from 'node:child_process';

import { pause, waitFor } from '../../lib/check.js';
import { track } from './desk.js';
import { CAPTION, CONTROLS, byName, controlRect } from '../../lib/form.js';
import { Picture, overlap, reddish } from '../../lib/picture.js';
import { Reader, bands, caret, clip, commonest, dotted, inked, lum, runs, shows, shrink } from './read.js';

// The ways of handing a pasted text over that the paste case tries: with
// its size, how it is sent, and whether it must land.
export const PASTE_WAYS = [
  { name: 'Ctrl+V of 2 MB in an INCR that holds no size, as a clipboard tool sends it', hand: 'incr-no-size', size: 2 << 20, lands: true },
  { name: 'Ctrl+V of 100 bytes in an INCR that holds no size', hand: 'incr-no-size', size: 100, lands: true },
  { name: 'Ctrl+V of an INCR that holds no size and ends at once', hand: 'incr-no-size', size: 0, lands: true },
  { name: 'a middle click on an INCR that holds no size and then stops', hand: 'incr-no-size-stall', primary: true, size: 100, lands: false },
  { name: 'Ctrl+V of 2 MB in one property', hand: 'whole', size: 2 << 20, lands: true },
  { name: 'a middle click on 2 MB in an INCR with its size, 4 kB a piece', hand: 'incr', primary: true, size: 2 << 20, piece: 4096, lands: true },
  { name: 'Ctrl+V of 60 kB in an INCR whose 12 pieces come 500 ms apart, 6 s in all', hand: 'incr-slow', size: 59999, piece: 5000, gap: 500, lands: true },
];

export const now = () => Number(process.hrtime.bigint()) / 1e6;  // CLOCK_MONOTONIC, as the agent's

const KEYS = {
  Tab: ['Tab'], 'Shift+Tab': ['Tab', 'Shift_L'], Enter: ['Return'], Space: ['space'], Escape: ['Escape'],
  Backspace: ['BackSpace'], 'Alt+F4': ['F4', 'Alt_L'], 'Alt+Space': ['space', 'Alt_L'], 'Ctrl+A': ['a', 'Control_L'],
  'Ctrl+C': ['c', 'Control_L'], 'Ctrl+V': ['v', 'Control_L'], 'Ctrl+End': ['End', 'Control_L'], Down: ['Down'], Up: ['Up'],
  End: ['End'], Home: ['Home'], 'Shift+Home': ['Home', 'Shift_L'],
};
// Text a key each can type: printable ASCII.
const typable = (s) => /^[\x20-\x7e]*$/.test(s);

// openbox's title bar, right to left from the frame's right edge: close,
// maximize, iconify, at the middle of its 20 rows.
const TITLE_BUTTONS = { close: 13, maximize: 28, iconify: 42 };

export class NativeProgram {
  constructor(desk, path, options, reader) {
    this.desk = desk;
    this.options = options;
    this.scale = options.scale;
    this.reader = reader;
    // Box texts come from tesseract: the table compares them as lib/check.js's
    // ocrForm says, with box.readings the other ways the text was read.
    this.textsReadByOcr = true;
    this.err = '';
    this.status = undefined;
    this.started = now();
    this.child = track(spawn(path, [], { env: desk.env, stdio: ['ignore', 'ignore', 'pipe'] }));
    this.child.stderr.on('data', (b) => { this.err += b.toString(); });
    this.child.on('exit', (code, signal) => { this.status = code !== null ? code : 128 + (signal === 'SIGKILL' ? 9 : 15); });
    this.child.on('error', (e) => { this.err += `${e.message}\n`; this.status = 127; });
  }

  // Waits until the window shows its five controls and has the focus.
  async up(ms) {
    const end = now() + ms;
    let seen = null;
    while (now() < end && this.status === undefined) {
      const ws = await this.windows();
      const main = ws.managed.find((w) => w.title === CAPTION && w.viewable && w.framed);
      if (main) {
        this.main = main.id;
        seen = main;
        const shown = await this.controls();
        if (Object.keys(shown).length === CONTROLS.length && (!ws.windowManager || ws.focus === this.main)) return;
      }
      await pause(50);
    }
    if (this.status !== undefined) throw new Error(`the program ended (status ${this.status}) before its window showed: ${this.err.trim()}`);
    throw new Error(seen ? `the window showed, but not with its five controls and the focus within ${ms} ms: ${JSON.stringify(await this.controls().catch(() => ({})))}`
      : `the window "${CAPTION}" did not show within ${ms} ms`);
  }

  windows() {
    return this.desk.call('windows', { pid: this.child.pid });
  }
  async mainWindow(ws) {
    ws = ws || await this.windows();
    return { ws, w: ws.managed.find((m) => m.id === this.main) };
  }

  // ---- Reading what the user sees ----
  async window() {
    const { ws, w } = await this.mainWindow();
    if (!w) throw new Error('the program has no window');
    const has = (s) => w.states.includes(s);
    const screen = ws.windowManager ? ws.workArea : ws.screen;
    const state = w.iconic || !w.viewable ? 'minimized'
      : (has('_NET_WM_STATE_MAXIMIZED_VERT') && has('_NET_WM_STATE_MAXIMIZED_HORZ')) || has('_NET_WM_STATE_FULLSCREEN') ||
        (!ws.windowManager && w.client.w === ws.screen.w && w.client.h === ws.screen.h) ? 'maximized' : 'normal';
    return { frame: w.frame, client: w.client, caption: w.title, state, screen };
  }

  async icon() {
    const r = await this.desk.call('icon', { window: this.main });
    if (!r.rgba) return null;
    return new Picture(Buffer.from(r.rgba, 'base64'), { x: 0, y: 0, w: 32, h: 32 });
  }

  async capture(rect) {
    const r = await this.desk.call('capture', rect ? { rect } : {});
    const rgb = Buffer.from(r.rgb, 'base64'), n = r.where.w * r.where.h;
    const rgba = Buffer.alloc(n * 4);
    for (let i = 0; i < n; ++i) {
      rgba[i * 4] = rgb[i * 3], rgba[i * 4 + 1] = rgb[i * 3 + 1], rgba[i * 4 + 2] = rgb[i * 3 + 2], rgba[i * 4 + 3] = 255;
    }
    return new Picture(rgba, r.where);
  }

  // The controls at their stored places that show in the window's picture.
  async controls(pic) {
    const { w } = await this.mainWindow();
    if (!w || !w.viewable || w.iconic) return {};
    // What the controls show once the screen has settled: a window that
    // has just gone may leave its picture until the one under it repaints.
    const rects = CONTROLS.map((c) => controlRect(c, w.client, this.scale));
    const same = (a, b) => rects.every((r) => a.count(r, (c, x, y) => b.at(x, y) !== c) === 0);
    if (!pic) {
      pic = await this.capture(w.client);
      for (let i = 0; i < 5; ++i) {
        await pause(40);
        const again = await this.capture(w.client);
        const settled = same(pic, again);
        pic = again;
        if (settled) break;
      }
    }
    const ws = await this.windows();
    const over = [...ws.managed.filter((m) => m.id !== this.main && m.viewable).map((m) => m.frame), ...ws.popups.map((m) => m.client)];
    const out = {};
    for (const c of CONTROLS) {
      const r = controlRect(c, w.client, this.scale);
      if (over.some((o) => overlap(o, r)) || !shows(pic, r)) continue;
      out[c.name] = { ...r, text: await this.controlText(pic, c, r) };
    }
    return out;
  }

  async controlText(pic, c, r) {
    if (c.kind === 'button')
      return (await this.reader.line(pic, shrink(r, Math.ceil(4 * this.scale)), 11, c.name)).replace(/\s+/g, ' ').trim();
    const face = shrink(r, Math.ceil(3 * this.scale));
    const skip = caret(pic, face);
    if (!inked(pic, face, skip)) return '';
    // The caret painted out with the face's white before the reading.
    const copy = new Picture(Buffer.from(pic.rgba), pic.where);
    for (const x of skip)
      for (let y = face.y; y < face.y + face.h; ++y) {
        const o = ((y - pic.where.y) * pic.width + (x - pic.where.x)) * 4;
        copy.rgba[o] = copy.rgba[o + 1] = copy.rgba[o + 2] = 255;
      }
    return this.reader.line(copy, face, 7, c.name, 'eng+rus');
  }

  async focused() {
    const ws = await this.windows();
    if (!ws.focus) return '';
    if (ws.focus === this.main) {
      const { w } = await this.mainWindow(ws);
      const pic = await this.capture(w.client);
      for (const c of CONTROLS) {
        const r = controlRect(c, w.client, this.scale);
        if (!shows(pic, r)) continue;
        if (c.kind === 'entry' ? caret(pic, shrink(r, Math.ceil(3 * this.scale))).length > 0 : dotted(pic, r, this.scale)) return c.name;
      }
      return '';
    }
    const box = (await this.boxes(ws, { text: false })).find((b) => b.id === ws.focus);
    if (!box) return '';
    const b = box.buttons.find((k) => k.focused);
    return b ? `box:${b.name}` : '';
  }

  // The boxes: the program's windows other than the main one, front first
  // (the one with the focus, else the last mapped).
  async boxes(ws, { text = true } = {}) {
    ws = ws || await this.windows();
    const list = ws.managed.filter((w) => w.id !== this.main && w.viewable && w.framed);
    list.sort((a, b) => (b.id === ws.focus) - (a.id === ws.focus));
    const out = [];
    for (const w of list) out.push(await this.readBox(w, text));
    return out;
  }

  async readBox(w, withText) {
    const pic = await this.capture(w.client);
    const c = w.client;
    const face = commonest(pic, c);
    const red = pic.count(c, reddish);
    // The stop sign: the red at the left; the text begins as far right of it as it is from the edge.
    let iconLeft = c.x + c.w, iconRight = c.x;
    pic.count({ x: c.x, y: c.y, w: Math.floor(c.w / 3), h: c.h }, (col, x) => {
      if (reddish(col)) iconLeft = Math.min(iconLeft, x), iconRight = Math.max(iconRight, x + 1);
      return false;
    });
    const stop = red > 100;
    const inner = { x: (stop ? iconRight : c.x) + 2, y: c.y + 2, w: c.x + c.w - 2 - ((stop ? iconRight : c.x) + 2), h: c.h - 4 };
    const rows = bands(pic, inner, face);
    const row = rows[rows.length - 1];
    const buttons = [];
    if (row) {
      let n = 0;
      for (const r of runs(pic, row, face, 4)) {
        const name = (await this.reader.line(pic, shrink(r, 4), 7, `box-button-${++n}`)).replace(/[^0-9A-Za-z\u0400-\u04ff]/g, '');
        buttons.push({ name, x: r.x, y: r.y, w: r.w, h: r.h, focused: dotted(pic, r, 1) });
      }
    }
    // The box's own measure: its buttons are 26 rows high at 96 dpi.
    const unit = row ? Math.max(1, Math.round((row.h / 26) * 2) / 2) : 1;
    const pad = stop ? iconLeft - c.x : Math.round(12 * unit);
    const textLeft = stop ? iconRight + pad : c.x + pad;
    const box = {
      id: w.id, caption: w.title, frame: w.frame, client: c, icon: stop ? 'stop' : 'none', buttons,
      modal: w.transientFor === this.main || w.states.includes('_NET_WM_STATE_MODAL'),
      text: '', lines: [],
    };
    // A text that scrolls has its scrollbar at its right: columns inked from
    // the text's top to its bottom, which no line of text paints.
    const textBottom = row ? row.y - 2 : c.y + c.h - 2;
    let bar = null;
    if (row) {
      const tall = (x) => pic.count({ x, y: c.y + 2, w: 1, h: textBottom - (c.y + 2) }, (col) => Math.abs(lum(col) - lum(face)) > 12);
      for (let x = c.x + c.w - 3; x > c.x + c.w * 0.6; --x) {
        if (tall(x) * 10 < (textBottom - (c.y + 2)) * 6) {
          if (bar) break;
          continue;
        }
        bar = bar ? { ...bar, x, w: bar.x + bar.w - x } : { x, w: 1 };
      }
    }
    box.scrolls = !!bar;
    if (withText && row) {
      const textRight = bar ? bar.x - 2 : c.x + c.w;
      const area = { x: textLeft - 2, y: c.y + 2, w: textRight - textLeft, h: textBottom - (c.y + 2) };
      box.lines = await this.boxLines(pic, area, textLeft, unit, stop);
      // A short error text is read a second way too, black and white, which
      // reads lone quotes, signs and some letters that the grey reading
      // gets wrong, and gets others wrong itself ("abc" as "абс").
      if (stop && box.lines.length <= 3)
        box.readings = [(await this.boxLines(pic, area, textLeft, unit, stop, true)).map((l) => l.text).join('\n')];
      // The box wraps only at its widest, the screen's width: there a line
      // that ends where the next one's first word would not have fitted
      // joins the next with the space it broke at; any other line ended at
      // a line break of the text.
      const right = Math.max(...box.lines.map((l) => l.rect.x + l.rect.w));
      const widest = w.frame.w >= this.desk.screen.w * 0.9;
      box.text = box.lines.map((l, i) => {
        const next = box.lines[i + 1];
        if (!next) return l.text;
        const wrapped = widest && l.rect.x + l.rect.w + SPACE * unit + next.firstWidth > right + 2;
        return l.text + (wrapped ? ' ' : '\n');
      }).join('');
    }
    return box;
  }

  // The lines of a box's text: their words as read, one space apart, their
  // leading spaces from how far right of the text's edge they begin (a
  // space of the box's font is SPACE pixels at 96 dpi).
  async boxLines(pic, area, textLeft, unit, stopped, sharp = false) {
    const words = await this.reader.words(pic, area, 6, 'box-text', stopped ? 'eng+rus' : 'rus+eng', sharp);
    const lines = [];
    for (const w of words) {
      let l = lines.find((k) => k.key === w.line);
      if (!l) lines.push(l = { key: w.line, words: [] });
      l.words.push(w);
    }
    const space = SPACE * unit;
    return lines.map((l) => {
      const x = Math.min(...l.words.map((w) => w.x)), y = Math.min(...l.words.map((w) => w.y));
      const right = Math.max(...l.words.map((w) => w.x + w.w)), bottom = Math.max(...l.words.map((w) => w.y + w.h));
      const lead = Math.max(0, Math.round((x - textLeft) / space));
      // Between two words as many spaces as their gap holds, one at least
      // (a glyph's own side bearings take about a pixel of it).
      let text = ' '.repeat(lead);
      l.words.sort((a, b) => a.x - b.x).forEach((w, i) => {
        // OCR's boxes are a pixel or two off: a gap is counted in spaces only past two of them.
        // One space between two words: OCR's boxes are too loose to count more.
        if (i) text += ' ';
        text += w.text;
      });
      return { text, rect: { x, y, w: right - x, h: bottom - y }, firstWidth: l.words[0].w };
    });
  }

  // The first or last line as a user reaches it: in a text that scrolls,
  // Home or End (the box has the focus) brings it into view first.
  async boxLine(box, which) {
    let fresh = (await this.boxes(undefined, { text: false })).find((b) => b.id === box.id) || box;
    if (fresh.scrolls) {
      await this.key(which === 'first' ? 'Home' : 'End');
      await pause(200);
    }
    fresh = (await this.boxes()).find((b) => b.id === box.id) || box;
    const lines = fresh.lines || [];
    const l = which === 'first' ? lines[0] : lines[lines.length - 1];
    return l ? { text: l.text, rect: l.rect } : { text: '', rect: null };
  }

  async hint() {
    const ws = await this.windows();
    const tip = ws.popups[0];
    if (!tip) return null;
    const pic = await this.capture(tip.client);
    const text = await this.reader.line(pic, tip.client, 7, 'hint');
    return { text, ...tip.client };
  }

  async beeps() {
    const { times } = await this.desk.call('bells');
    return times.filter((t) => t >= this.started);
  }
  async now() {
    return now();
  }
  async exitStatus() {
    return this.status;
  }
  async waitExit(ms) {
    await waitFor(() => this.status !== undefined, ms);
    return this.status;
  }
  async log() {
    return this.err.split('\n').filter((l) => l.trim());
  }
  async titleProperties(which) {
    const id = which === 'box' ? (await this.boxes(undefined, { text: false }))[0]?.id : this.main;
    if (!id) throw new Error('no box is open');
    return (await this.desk.call('titles', { window: id })).titles;
  }

  // ---- Doing what the user does ----
  async point(target) {
    if (typeof target === 'object') return target;
    if (target === 'close') {
      const { w } = await this.mainWindow();
      return { x: w.frame.x + w.frame.w - TITLE_BUTTONS.close, y: w.frame.y + 10 };
    }
    if (target.startsWith('box:')) {
      const [box] = await this.boxes(undefined, { text: false });
      const b = box && box.buttons.find((k) => k.name === target.slice(4));
      if (!b) throw new Error(`no box shows a button ${target.slice(4)}`);
      return { x: b.x + (b.w >> 1), y: b.y + (b.h >> 1) };
    }
    const c = byName[target];
    if (!c) throw new Error(`no control ${target}`);
    const { w } = await this.mainWindow();
    const r = controlRect(c, w.client, this.scale);
    return { x: r.x + (r.w >> 1), y: r.y + (r.h >> 1) };
  }

  async click(target) {
    const { x, y } = await this.point(target);
    await this.desk.call('click', { x, y });
    // The window manager holds the pointer while it looks at a click (to
    // focus and raise); keys typed at once would reach the program first.
    await pause(60);
  }

  async key(name) {
    const k = KEYS[name];
    if (k) return void (await this.desk.call('key', { keysym: k[0], held: k.slice(1) }));
    if ([...name].length === 1) return this.type(name);
    throw new Error(`no key ${name}`);
  }

  async type(text) {
    if (!typable(text)) throw new Error(`the native driver types printable ASCII only, not ${JSON.stringify(text)}`);
    await this.desk.call('type', { text });
  }

  async fill(name, text) {
    await this.click(name);
    await this.key('End');
    await this.key('Shift+Home');
    await this.key('Backspace');
    if (!text) return;
    if (text.length <= 200 && typable(text)) return this.type(text);
    await this.paste(text);
  }

  // Another client owns the clipboard with text, and the user presses Ctrl+V.
  async paste(text) {
    await this.pasteVia('whole', text);
  }

  // A paste from an owner that hands the text over as way says: 'whole',
  // 'incr', 'incr-no-size', 'incr-no-size-stall', 'incr-slow'; with a middle
  // click from PRIMARY when way.primary.
  async pasteVia(way, text) {
    const w = typeof way === 'string' ? PASTE_WAYS.find((k) => k.name === way) || { hand: way } : way;
    await this.desk.call('own', { selection: w.primary ? 'PRIMARY' : 'CLIPBOARD', text, hand: w.hand,
      piece: w.piece || 65536, gap: w.gap || 0 });
    if (w.primary) {
      const r = controlRect(byName.Edit1, (await this.window()).client, this.scale);
      await this.desk.call('click', { x: r.x + r.w - 10, y: r.y + (r.h >> 1), button: 2 });
    } else {
      await this.key('Ctrl+V');
    }
    const asked = await waitFor(async () => (await this.desk.call('owner')).requests > 0 || this.status !== undefined, 3000);
    if (!asked) throw new Error('the program did not ask for the pasted text');
    if (w.wait === false) return;
    if (w.hand === 'incr-no-size-stall') await pause(3000);  // longer than a program may wait for the next piece
    else await waitFor(async () => (await this.desk.call('owner')).finished || this.status !== undefined, 15000);
    await pause(200);
    await this.desk.call('disown');
  }

  async pasteFinished() {
    return (await this.desk.call('owner')).finished;
  }

  // The program held up for ms, as a busy machine or a debugger holds it.
  async suspend(ms) {
    this.child.kill('SIGSTOP');
    await pause(ms);
    this.child.kill('SIGCONT');
  }

  // The X server's own record of the program's traffic from now on: its
  // requests (its drawing), the client messages delivered to it (a window
  // manager's close) and its end, in server times on this clock.
  async record() {
    await this.desk.call('record', { window: this.main });
  }
  async recorded() {
    return this.desk.call('recorded');
  }

  async visual() {
    return this.desk.call('visual', { window: this.main });
  }

  // A window of another client shown over rect and taken away.
  async expose(rect) {
    await this.desk.call('cover', { rect });
  }

  // The whole text an entry holds, as the program hands it over: a click
  // into it, all of it selected and copied, the clipboard read back.
  async copyText(name) {
    await this.click(name);
    await this.key('Ctrl+A');
    await this.key('Ctrl+C');
    await pause(200);
    return (await this.desk.call('readSelection', { selection: 'CLIPBOARD', timeout: 15000 })).text;
  }

  async hover(target) {
    let x, y;
    if (target === null) {
      const s = this.desk.screen;
      x = Math.min(Math.round(1000 * this.scale), s.w - 1), y = Math.min(Math.round(800 * this.scale), s.h - 1);
    } else if (typeof target === 'object') {
      ({ x, y } = target);
    } else {
      const { w } = await this.mainWindow();
      const r = controlRect(byName[target], w.client, this.scale);
      x = r.x + Math.round(12 * this.scale), y = r.y + Math.round(9 * this.scale);
      await this.desk.call('move', { x: x - 7, y: y - 4 });
      await pause(30);
    }
    await this.desk.call('move', { x, y });
    return now();
  }

  async close(way) {
    const { ws } = await this.mainWindow();
    if (way === 'manager') return void (await this.desk.call('wm', { what: 'close', window: this.main }));
    if (!ws.windowManager) throw new Error(`with no window manager there is no ${way}`);
    if (way === 'close-box') {
      // A box over the close box is dragged aside first, as a user does.
      const at = await this.point('close');
      for (const b of await this.boxes(undefined, { text: false }))
        if (at.x >= b.frame.x && at.x < b.frame.x + b.frame.w && at.y >= b.frame.y && at.y < b.frame.y + b.frame.h) {
          const { w } = await this.mainWindow();
          const to = { x: w.frame.x + w.frame.w + 20, y: w.frame.y + w.frame.h + 20 };
          await this.desk.call('wm', { what: 'move', window: b.id, ...to });
          await waitFor(async () => {
            const f = (await this.windows()).managed.find((m) => m.id === b.id);
            return !f || (f.frame.x === to.x && f.frame.y === to.y);
          }, 3000);
        }
      return this.click('close');
    }
    if (way === 'alt-f4') return this.key('Alt+F4');
    if (way === 'window-menu') {
      await this.key('Alt+Space');
      await pause(300);
      // openbox's window menu ends with Close: Up from the top wraps to it.
      await this.desk.call('key', { keysym: 'Up', held: [] });
      await this.desk.call('key', { keysym: 'Return', held: [] });
      return;
    }
    throw new Error(`no way to close ${way}`);
  }

  async titleButton(which) {
    const { w } = await this.mainWindow();
    await this.desk.call('click', { x: w.frame.x + w.frame.w - TITLE_BUTTONS[which], y: w.frame.y + 10 });
    await pause(60);
  }
  minimize() {
    return this.titleButton('iconify');
  }
  unmaximize() {
    return this.titleButton('maximize');
  }
  // Back from the taskbar: its request to activate the window.
  async restore() {
    await this.desk.call('wm', { what: 'activate', window: this.main });
  }
  async lookAway() {
    await this.desk.call('away', { show: true });
  }
  async lookBack() {
    await this.desk.call('wm', { what: 'activate', window: this.main });
    await waitFor(async () => (await this.windows()).focus === this.main, 2000);
    await this.desk.call('away', { show: false });
  }

  async end() {
    await this.desk.call('disown').catch(() => {});
    if (this.status === undefined) {
      if (this.main) await this.desk.call('wm', { what: 'close', window: this.main }).catch(() => {});
      if (!(await waitFor(() => this.status !== undefined, 2000))) this.child.kill('SIGKILL');
      await waitFor(() => this.status !== undefined, 2000);
    }
  }
}

// The width of a space in the boxes' font at 96 dpi, in pixels.
const SPACE = 4;
export { Reader };
