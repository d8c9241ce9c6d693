// One run of the page's program, each in a browser context of its own: what
// the driver knows of its window from the stored layout, trusted input
// (page.mouse, page.keyboard), and what it reads from outside: elements,
// screenshots, the audio tap's log and the exit status.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { audioTap, VIEWPORT } from './browser.js';
import { check, pause, waitFor } from './harness.js';
import { Picture } from './png.js';
import { elements, inside, nodeAt, renderedText, session, contains } from './view.js';

// The window's outer frame and client area in the page, as stored.
export const FRAME = { x: 192, y: 114, w: 169, h: 143 };
export const CLIENT = { x: 196, y: 137, w: 161, h: 116 };
export const TITLE_BAR = { x: 196, y: 118, w: 161, h: 19 };

// In the order of creation, which is the tab order.
export const CONTROLS = [
  { name: 'Button1', role: 'button', left: 80, top: 80, w: 73, h: 25, label: 'Пуск', hint: 'Запуск снега' },
  { name: 'Edit1', role: 'textbox', left: 8, top: 8, w: 145, h: 21, hint: 'Частота' },
  { name: 'Edit2', role: 'textbox', left: 8, top: 32, w: 145, h: 21, hint: 'Количество точек' },
  { name: 'BitBtn1', role: 'button', left: 8, top: 80, w: 73, h: 25, label: 'Помощь', hint: 'Вспомогательные материалы' },
  { name: 'Edit3', role: 'textbox', left: 8, top: 56, w: 145, h: 21, hint: 'Частота звука' },
];
export const byName = Object.fromEntries(CONTROLS.map((c) => [c.name, c]));
export const controlRect = (c) => ({ x: CLIENT.x + c.left, y: CLIENT.y + c.top, w: c.w, h: c.h });
export const inControl = (x, y) => CONTROLS.some((c) => contains(controlRect(c), x, y));

// A spot far from the small window, where the mouse waits when it must not rest on a control.
export const AWAY = { x: 1000, y: 800 };

let shotFolder = '.';
export function setShotFolder(f) {
  shotFolder = f;
}

export class Program {
  static async open(browser, url) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(VIEWPORT);
    await page.evaluateOnNewDocument(audioTap);
    const p = new Program(context, page);
    page.on('pageerror', (e) => p.errors.push(String(e.message || e)));
    page.on('console', (m) => m.type() === 'error' && p.errors.push(m.text()));
    await page.mouse.move(AWAY.x, AWAY.y);
    p.cdp = await session(page);
    await page.goto(url, { waitUntil: 'load' });
    // Up once its three entries and two buttons show, wherever they are.
    const up = await waitFor(async () => {
      const e = await p.elements(['textbox', 'button']);
      return e.filter((x) => x.role === 'textbox').length >= 3 && e.filter((x) => x.role === 'button').length >= 2;
    }, 10000);
    if (!up) throw new Error(`the page at ${url} did not show the window's entries and buttons within 10 s`);
    await pause(100);
    // Where the close box is while nothing covers it: a box may make it
    // unreachable to the accessibility tree, never to the mouse.
    p.setupClose = await p.closeBox();
    return p;
  }

  constructor(context, page) {
    this.context = context;
    this.page = page;
    this.errors = [];
  }

  async end() {
    await this.context.close().catch(() => {});
  }

  elements(roles) {
    return elements(this.cdp, roles);
  }

  // The controls that show at their stored places, by name; a control whose
  // element does not lie there is missing from the answer.
  async controls() {
    const found = {};
    for (const e of await this.elements(['button', 'textbox'])) {
      for (const c of CONTROLS) {
        const r = controlRect(c);
        if (e.role === c.role && Math.abs(e.box.x - r.x) <= 1 && Math.abs(e.box.y - r.y) <= 1) found[c.name] = e;
      }
    }
    return found;
  }

  // The controls that show at their stored places, by name, read from the
  // page's layout: under an open box the window is inert, and inert elements
  // leave the accessibility tree, though they still show. Each with its
  // value (an entry's text) or its rendered text.
  async shownControls() {
    const seen = await this.page.evaluate(() =>
      [...document.querySelectorAll('input, button, textarea, [role=button], [role=textbox]')]
        .filter((e) => e.checkVisibility({ visibilityProperty: true, opacityProperty: true }))
        .map((e) => {
          const r = e.getBoundingClientRect();
          const textbox = e.matches('input, textarea, [role=textbox]');
          return { role: textbox ? 'textbox' : 'button', value: textbox ? e.value : '', text: e.innerText,
                   box: { x: Math.round(r.x), y: Math.round(r.y), w: Math.round(r.width), h: Math.round(r.height) } };
        }));
    const found = {};
    for (const e of seen)
      for (const c of CONTROLS) {
        const r = controlRect(c);
        if (e.role === c.role && Math.abs(e.box.x - r.x) <= 1 && Math.abs(e.box.y - r.y) <= 1) found[c.name] = e;
      }
    return found;
  }

  // The name of the control or the box button that has the keyboard focus, or the element's role.
  async focused() {
    const all = await this.elements();
    const f = all.find((e) => e.focused && e.role !== 'RootWebArea');
    if (!f) return '';
    const c = CONTROLS.find((c) => {
      const r = controlRect(c);
      return f.role === c.role && Math.abs(f.box.x - r.x) <= 1 && Math.abs(f.box.y - r.y) <= 1;
    });
    return c ? c.name : `${f.role} ${JSON.stringify(f.name)}`;
  }

  // The open dialogs: their box, rendered text, buttons (name, focused) and modality.
  async dialogs() {
    const all = await this.elements();
    const out = [];
    for (const d of all.filter((e) => e.role === 'dialog' || e.role === 'alertdialog')) {
      const buttons = all.filter((e) => e.role === 'button' && inside(e.box, d.box));
      out.push({ ...d, text: await renderedText(this.cdp, d.node), buttons, modal: !!d.props.modal });
    }
    return out;
  }

  async tooltips() {
    const out = [];
    for (const t of await this.elements(['tooltip'])) out.push({ ...t, text: await renderedText(this.cdp, t.node) });
    return out;
  }

  // The element a click at x, y would reach, as role and name.
  async reached(x, y) {
    const id = await nodeAt(this.cdp, x, y);
    const e = (await this.elements()).filter((e) => e.node === id)[0];
    return e ? `${e.role} ${JSON.stringify(e.name)}` : '';
  }

  exitStatus() {
    return this.page.evaluate(() => document.documentElement.dataset.exitStatus);
  }

  title() {
    return this.page.title();
  }

  audio() {
    return this.page.evaluate(() => JSON.parse(JSON.stringify(window.__velmoraAudio)));
  }

  pageNow() {
    return this.page.evaluate(() => performance.now());
  }

  async capture() {
    return Picture.fromPng(Buffer.from(await this.page.screenshot({ type: 'png' })));
  }

  // A screenshot saved as NAME.png, returned so that the case checks what it shows.
  async shot(name) {
    const png = Buffer.from(await this.page.screenshot({ type: 'png' }));
    writeFileSync(join(shotFolder, `${name}.png`), png);
    return Picture.fromPng(png);
  }

  async click(x, y) {
    await this.page.mouse.click(x, y);
  }

  async key(k) {
    await this.page.keyboard.press(k);
  }

  async shiftTab() {
    await this.page.keyboard.down('Shift');
    await this.page.keyboard.press('Tab');
    await this.page.keyboard.up('Shift');
  }

  // Puts text into an entry as a user does: a click into it, its text
  // selected and deleted, the new one typed.
  async fill(name, text) {
    const r = controlRect(byName[name]);
    await this.click(r.x + r.w / 2, r.y + r.h / 2);
    await this.page.keyboard.down('Control');
    await this.page.keyboard.press('KeyA');
    await this.page.keyboard.up('Control');
    await this.page.keyboard.press('Backspace');
    if (text) await this.page.keyboard.type(text);
  }

  // Fills the three entries so and clicks the start button.
  async pressStart(edit1, edit2, edit3) {
    await this.fill('Edit1', edit1);
    await this.fill('Edit2', edit2);
    await this.fill('Edit3', edit3);
    const r = controlRect(byName.Button1);
    await this.click(r.x + r.w / 2, r.y + r.h / 2);
    await this.page.mouse.move(AWAY.x, AWAY.y);
  }

  // The window's close box: the button at the right end of its title bar
  // (the strip above the client area), wherever the window is now.
  async closeBox() {
    const buttons = (await this.elements(['button'])).filter((b) => b.box.y < 60 || (b.box.y >= FRAME.y && b.box.y < CLIENT.y));
    buttons.sort((a, b) => b.box.x - a.box.x);
    return buttons[0] ? buttons[0].box : null;
  }

  async clickCloseBox(box) {
    const b = box || (await this.closeBox());
    if (!check(b, 'the window shows a close box')) return false;
    await this.click(b.x + b.w / 2, b.y + b.h / 2);
    return true;
  }

  // Waits for the exit status; the status, or undefined when it did not come.
  async waitExit(ms) {
    let s;
    await waitFor(async () => (s = await this.exitStatus()) !== undefined, ms);
    return s;
  }

  async waitDialog(caption, ms) {
    let found = null;
    await waitFor(async () => {
      found = (await this.dialogs()).find((d) => d.text.includes(caption)) || null;
      return found;
    }, ms);
    return found;
  }

  async waitNoDialog(ms) {
    return waitFor(async () => (await this.dialogs()).length === 0, ms);
  }

  // The page's own view of fullscreen, for the reports.
  fullscreen() {
    return this.page.evaluate(() => !!document.fullscreenElement);
  }

  async settle(ms = 150) {
    await pause(ms);
  }
}
