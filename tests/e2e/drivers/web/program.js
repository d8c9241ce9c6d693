// One run of the page's program in a browser driven by puppeteer, for the
// drivers of the engines puppeteer drives (Chromium over CDP, Firefox over
// WebDriver BiDi): trusted input through page.mouse and page.keyboard, and
// what a person sees read from the page's elements and its screenshots. The
// page is read through page.evaluate only, so that every engine answers the
// same way. Rectangles go out in device pixels: CSS pixels × the ratio.
import { audioTap } from '../../web/browser.js';
import { Missing, pause, waitFor } from '../../lib/check.js';
import { CONTROLS, nameAt } from '../../lib/form.js';
import { Picture } from '../../lib/picture.js';

// The screen every density gets, in device pixels: the page's viewport.
export const SCREEN = { w: 1280, h: 1024 };

// The screen nearest to w × h device pixels, no larger, that is whole CSS
// pixels at the ratio: an emulated viewport is set in whole CSS pixels, and
// one that is not whole device pixels (853 CSS pixels at 1.5 is 1279.5) is
// rounded up by the browser's capture and stretched by a row or column,
// which no screen does.
export function wholeScreen({ w, h }, scale) {
  const whole = (device) => {
    let css = Math.floor(device / scale + 1e-9);
    while (css > 1 && Math.abs(css * scale - Math.round(css * scale)) > 1e-9) css--;
    return Math.round(css * scale);
  };
  return { w: whole(w), h: whole(h) };
}

// Runs in the page before its own scripts: the readers the driver calls.
// They answer in CSS pixels.
function pageReaders() {
  const rect = (e) => {
    const r = e.getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height };
  };
  const shows = (e) => !!e && e.checkVisibility({ visibilityProperty: true, opacityProperty: true });
  const form = () => [...document.querySelectorAll('section.window')].find((w) => !w.hidden && w.isConnected) ||
    document.querySelector('section.window');
  const text = (e) => (e ? e.textContent : '');
  const openBoxes = () => [...document.querySelectorAll('dialog.box')].filter((d) => d.open).reverse();
  // The part of e's rectangle that no ancestor clips away.
  const lineOf = (node, from, to) => {
    const r = document.createRange();
    r.setStart(node, from);
    r.setEnd(node, to);
    const rs = [...r.getClientRects()].filter((q) => q.width > 0 || q.height > 0);
    return rs.length ? rs[rs.length - 1] : null;
  };
  Object.defineProperty(window, '__e2e', {
    value: {
      window() {
        const w = form();
        if (!w) return null;
        const client = w.querySelector('.client');
        return {
          frame: rect(w), client: client ? rect(client) : null,
          caption: text(w.querySelector('.caption')),
          state: w.hidden ? 'minimized' : w.dataset.state || 'normal',
          screen: { x: 0, y: 0, w: document.documentElement.clientWidth, h: document.documentElement.clientHeight },
          closeBox: w.querySelector('.close-box') ? rect(w.querySelector('.close-box')) : null,
        };
      },
      controls() {
        const w = form();
        if (!w || w.hidden) return [];
        return [...w.querySelectorAll('.client input, .client textarea, .client button')].filter(shows).map((e) => ({
          kind: e.matches('button') ? 'button' : 'entry',
          text: e.matches('button') ? e.innerText.trim() : e.value,
          rect: rect(e),
        }));
      },
      focused() {
        const a = document.activeElement;
        if (!a || a === document.body) return { kind: 'none' };
        const box = a.closest('dialog.box');
        if (box) return { kind: 'box', text: a.innerText.trim() };
        if (a.matches('.client input, .client textarea, .client button'))
          return { kind: a.matches('button') ? 'button' : 'entry', rect: rect(a) };
        return { kind: 'other', what: a.tagName };
      },
      boxes() {
        return openBoxes().map((d) => {
          const icon = d.querySelector('.box-icon[role=img]');
          return {
            caption: text(d.querySelector('.box-caption')),
            text: text(d.querySelector('.box-text')),
            iconName: icon ? icon.getAttribute('aria-label') || 'icon' : '',
            buttons: [...d.querySelectorAll('.box-buttons button')].map((b) => ({
              name: b.innerText.trim(), rect: rect(b), focused: document.activeElement === b })),
            frame: rect(d),
            // Modal as the page makes it: it says so, and keeps the windows inert itself.
            modal: d.matches(':modal') || d.getAttribute('aria-modal') === 'true',
          };
        });
      },
      // Where the front box's text is, for the wheel.
      boxTextRect() {
        const d = openBoxes()[0];
        const t = d && d.querySelector('.box-text');
        return t ? rect(t) : null;
      },
      // The first or last line of the front box's text as it is laid out.
      boxLine(which) {
        const d = openBoxes()[0];
        const t = d && d.querySelector('.box-text');
        if (!t) return null;
        const walker = document.createTreeWalker(t, NodeFilter.SHOW_TEXT);
        const nodes = [];
        for (let n = walker.nextNode(); n; n = walker.nextNode()) if (n.data.length) nodes.push(n);
        if (!nodes.length) return { text: '', rect: null };
        const node = which === 'first' ? nodes[0] : nodes[nodes.length - 1];
        const len = node.data.length;
        // A line: the characters whose boxes share the first (last) one's
        // top, found by halving (the tops grow with the offset).
        const edge = which === 'first' ? lineOf(node, 0, 1) : lineOf(node, len - 1, len);
        if (!edge) return { text: '', rect: null };
        const same = (i) => {
          const q = lineOf(node, i, i + 1);
          return !!q && Math.abs(q.top - edge.top) < 1;
        };
        let a, b;
        if (which === 'first') {
          let lo = 0, hi = len;  // same(lo) holds; hi is past the line
          while (hi - lo > 1) {
            const mid = (lo + hi) >> 1;
            if (same(mid)) lo = mid; else hi = mid;
          }
          a = 0, b = hi;
        } else {
          let lo = -1, hi = len - 1;  // same(hi) holds; lo is before the line
          while (hi - lo > 1) {
            const mid = (lo + hi) >> 1;
            if (same(mid)) hi = mid; else lo = mid;
          }
          a = hi, b = len;
        }
        const r = document.createRange();
        r.setStart(node, a);
        r.setEnd(node, b);
        const all = [...r.getClientRects()].filter((q) => Math.abs(q.top - edge.top) < 1);
        const x0 = Math.min(...all.map((q) => q.left)), x1 = Math.max(...all.map((q) => q.right));
        return { text: node.data.slice(a, b), rect: { x: x0, y: edge.top, w: x1 - x0, h: edge.height } };
      },
      hint() {
        const h = [...document.querySelectorAll('[role=tooltip]')].find(shows);
        return h ? { text: h.textContent, rect: rect(h) } : null;
      },
      async icon() {
        const img = document.querySelector('section.window .titlebar img.icon');
        if (!img) return null;
        const i = new Image();
        i.src = img.src;
        await i.decode();
        const c = document.createElement('canvas');
        c.width = c.height = 32;
        const g = c.getContext('2d');
        g.drawImage(i, 0, 0, 32, 32);
        return { natural: [i.naturalWidth, i.naturalHeight], rgba: [...g.getImageData(0, 0, 32, 32).data] };
      },
      exitStatus() {
        const s = document.documentElement.dataset.exitStatus;
        return s === undefined ? null : Number(s);
      },
      beeps() {
        const log = window.__velmoraAudio;
        // A sound started while the output is suspended is never heard.
        return log ? log.starts.filter((s) => s.state === 'running').map((s) => s.t) : [];
      },
      ended() {
        const e = document.getElementById('ended');
        return e && !e.hidden ? e.innerText : document.body.innerText;
      },
    },
  });
}

const KEYS = { Enter: 'Enter', Space: ' ', Escape: 'Escape', Tab: 'Tab', Backspace: 'Backspace', Down: 'ArrowDown',
               Up: 'ArrowUp', End: 'End', Home: 'Home', F4: 'F4', Delete: 'Delete' };
const MODIFIERS = { Ctrl: 'Control', Shift: 'Shift', Alt: 'Alt' };

export class WebProgram {
  // Opens the page at url in a browser context of its own, at density (dots per inch).
  // screen: the viewport in device pixels; scripts: more to run before the page's own.
  // phone: a phone's browser, which lays a page out as its viewport meta
  // says (980 CSS pixels wide without one) and has a touch screen.
  static async open(browser, url, { density = 96, screen = SCREEN, scripts = [], phone = false } = {}) {
    const context = await browser.createBrowserContext();
    try {
      return await this.openIn(context, url, { density, screen, scripts, phone });
    } catch (e) {
      // A context left open holds the engine's one session (WebKit's).
      await context.close().catch(() => {});
      throw e;
    }
  }

  static async openIn(context, url, { density, screen, scripts, phone }) {
    const page = await context.newPage();
    const scale = density / 96;
    screen = wholeScreen(screen, scale);
    await page.setViewport({ width: screen.w / scale, height: screen.h / scale, deviceScaleFactor: scale,
                             ...(phone ? { isMobile: true, hasTouch: true } : {}) });
    for (const s of [audioTap, pageReaders, ...scripts]) await page.evaluateOnNewDocument(s);
    const p = new this(context, page, scale);
    p.screen = { ...screen };
    p.phone = phone;
    page.on('pageerror', (e) => p.errors.push(String(e.message || e)));
    page.on('console', (m) => m.type() === 'error' && p.errors.push(m.text()));
    await page.mouse.move(Math.min(1000, screen.w - 2) / scale, Math.min(800, screen.h - 2) / scale);
    await page.goto(url, { waitUntil: 'load' });
    return p;
  }

  constructor(context, page, scale) {
    this.context = context;
    this.page = page;
    this.scale = scale;
    this.errors = [];
    this.textsReadByOcr = false;  // a box's text is read from the page's elements, exactly
  }

  // Waits until the window shows its five controls.
  async up(ms) {
    const ok = await waitFor(async () => (await this.read('controls')).length >= CONTROLS.length, ms);
    if (!ok) throw new Error(`the window did not show its ${CONTROLS.length} controls within ${ms / 1000} s`);
    await pause(100);
  }

  read(what, ...args) {
    return this.page.evaluate((w, a) => window.__e2e[w](...a), what, args);
  }

  px(r) {
    if (!r) return r;
    const s = this.scale;
    const x = Math.round(r.x * s), y = Math.round(r.y * s);
    return { x, y, w: Math.round((r.x + r.w) * s) - x, h: Math.round((r.y + r.h) * s) - y };
  }

  async window() {
    const w = await this.read('window');
    if (!w) return null;
    return { frame: this.px(w.frame), client: this.px(w.client), caption: w.caption, state: w.state, screen: this.px(w.screen),
             closeBox: this.px(w.closeBox) };
  }

  async icon() {
    const i = await this.read('icon');
    if (!i) return null;
    return new Picture(Uint8Array.from(i.rgba), { x: 0, y: 0, w: 32, h: 32 });
  }

  async controls() {
    const w = await this.read('window');
    const out = {};
    if (!w || !w.client) return out;
    for (const c of await this.read('controls')) {
      const r = this.px(c.rect);
      const name = nameAt(r, this.px(w.client), this.scale, c.kind);
      if (name) out[name] = { ...r, text: c.text };
    }
    return out;
  }

  async focused() {
    const f = await this.read('focused');
    if (f.kind === 'box') return `box:${f.text}`;
    if (f.kind !== 'entry' && f.kind !== 'button') return '';
    const w = await this.read('window');
    return nameAt(this.px(f.rect), this.px(w.client), this.scale, f.kind) || '';
  }

  async boxes() {
    return (await this.read('boxes')).map((b) => ({
      caption: b.caption,
      text: b.text,
      icon: /error|stop/i.test(b.iconName) ? 'stop' : b.iconName ? b.iconName : 'none',
      buttons: b.buttons.map((k) => ({ name: k.name, ...this.px(k.rect), focused: k.focused })),
      frame: this.px(b.frame),
      modal: b.modal,
    }));
  }

  // The user scrolls the box's text with the wheel, over the text, until it moves no more.
  async boxLine(box, which) {
    const t = await this.read('boxTextRect');
    if (!t) throw new Error('no box text to read');
    const cx = t.x + Math.min(t.w, 200) / 2, cy = t.y + Math.min(t.h, 200) / 2;
    await this.page.mouse.move(cx, cy);
    let last = null;
    for (let i = 0; i < 60; ++i) {
      await this.page.mouse.wheel({ deltaY: which === 'first' ? -100000 : 100000 });
      await pause(30);
      const now = JSON.stringify(await this.read('boxLine', which));
      if (now === last) break;
      last = now;
    }
    const l = await this.read('boxLine', which);
    return { text: l ? l.text : '', rect: l && l.rect ? this.px(l.rect) : null };
  }

  async hint() {
    const h = await this.read('hint');
    return h ? { text: h.text, ...this.px(h.rect) } : null;
  }

  async capture(r) {
    const s = this.scale;
    const options = { type: 'png', optimizeForSpeed: true, captureBeyondViewport: false };
    if (r) options.clip = { x: r.x / s, y: r.y / s, width: r.w / s, height: r.h / s };
    const png = Buffer.from(await this.page.screenshot(options));
    return Picture.fromPng(png, r ? r.x : 0, r ? r.y : 0);
  }

  beeps() {
    return this.read('beeps');
  }

  now() {
    return this.page.evaluate(() => performance.now());
  }

  async exitStatus() {
    const s = await this.read('exitStatus').catch(() => null);
    return s === null ? undefined : s;
  }

  async waitExit(ms) {
    let s;
    await waitFor(async () => (s = await this.exitStatus()) !== undefined, ms);
    return s;
  }

  async log() {
    return [...this.errors];
  }

  // Where target is, in CSS pixels: a control, a box's button, the close box, a point.
  async where(target) {
    if (typeof target === 'object') return { x: target.x / this.scale, y: target.y / this.scale };
    let r = null;
    if (target === 'close') r = (await this.read('window')).closeBox;
    else if (target.startsWith('box:')) {
      const b = (await this.read('boxes'))[0];
      const k = b && b.buttons.find((x) => x.name === target.slice(4));
      r = k && k.rect;
    } else {
      const c = (await this.controls())[target];
      r = c && { x: c.x / this.scale, y: c.y / this.scale, w: c.w / this.scale, h: c.h / this.scale };
    }
    if (!r) throw new Error(`${target} does not show, so it cannot be clicked`);
    return { x: r.x + r.w / 2, y: r.y + r.h / 2, rect: r };
  }

  async click(target) {
    const at = await this.where(target);
    await this.page.mouse.click(at.x, at.y);
  }

  async key(name) {
    const k = this.page.keyboard;
    if (name.length === 1) return k.press(name);
    const parts = name.split('+');
    const key = parts.pop();
    const mods = parts.map((m) => MODIFIERS[m]);
    if (mods.includes(undefined)) throw new Error(`no key named ${name}`);
    const code = KEYS[key] || (key.length === 1 ? `Key${key.toUpperCase()}` : null);
    if (!code) throw new Error(`no key named ${name}`);
    for (const m of mods) await k.down(m);
    await k.press(code);
    for (const m of mods.reverse()) await k.up(m);
  }

  type(text) {
    return this.page.keyboard.type(text);
  }

  async fill(name, text) {
    await this.click(name);
    await this.key('Ctrl+A');
    await this.key('Backspace');
    if (text.length > 200 || /[\x00-\x1f]/.test(text)) await this.paste(text);
    else if (text) await this.type(text);
  }

  // The browser's own text insertion stands for the clipboard here: the page
  // gets the text as one input, as from a paste.
  paste(text) {
    return this.page.keyboard.sendCharacter(text);
  }

  async hover(target) {
    if (target === null) {
      // Far from the window, but on a screen smaller than that.
      const s = this.scale;
      await this.page.mouse.move(Math.min(1000, this.screen.w - 2) / s, Math.min(800, this.screen.h - 2) / s);
      return this.now();
    }
    let x, y;
    if (typeof target === 'object') ({ x, y } = await this.where(target));
    else {
      const { rect } = await this.where(target);
      x = rect.x + 12, y = rect.y + 9;
    }
    await this.page.mouse.move(x - 7, y - 4);
    await pause(30);
    await this.page.mouse.move(x, y);
    return this.now();
  }

  async close(way) {
    if (way === 'close-box') return this.click('close');
    if (way === 'alt-f4') return this.key('Alt+F4');
    if (way === 'window-menu') {
      await this.key('Alt+Space');
      const found = await waitFor(() => this.page.evaluate(() =>
        [...document.querySelectorAll('[role=menuitem]')].some((m) => m.checkVisibility() && /^Close/.test(m.textContent.trim()))), 1000);
      if (!found) throw new Error('Alt+Space opened no window menu with a Close item');
      return this.key('Enter');
    }
    throw new Missing(`close way ${way}`);
  }

  async resizeScreen(w, h) {
    this.screen = wholeScreen({ w, h }, this.scale);
    await this.page.setViewport({ width: this.screen.w / this.scale, height: this.screen.h / this.scale,
                                  deviceScaleFactor: this.scale, ...(this.phone ? { isMobile: true, hasTouch: true } : {}) });
  }

  // The user zooms the page (or takes it to another screen): a CSS pixel
  // becomes ratio device pixels; the screen keeps its device pixels.
  async zoom(ratio) {
    this.scale = ratio;
    await this.resizeScreen(this.screen.w, this.screen.h);
  }

  // A touch at the middle of target, as click takes it.
  async tap(target) {
    const at = await this.where(target);
    await this.page.touchscreen.tap(at.x, at.y);
  }

  title() {
    return this.page.title();
  }

  // The user leaves the browser's fullscreen (the page's own exit: Escape
  // through puppeteer does not reach the browser's).
  async leaveFullscreen() {
    await this.page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
    await waitFor(() => this.page.evaluate(() => !document.fullscreenElement), 2000);
  }

  // Another page of the browser comes to the front, then this one again.
  async lookAway() {
    this.other = await this.context.newPage();
    await this.other.bringToFront();
    await pause(100);
  }

  async lookBack() {
    await this.page.bringToFront();
    await pause(100);
  }

  async end() {
    await this.context.close().catch(() => {});
  }
}
