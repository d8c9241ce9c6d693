// WebKitGTK driven through WebKitWebDriver and its MiniBrowser, in an Xvfb of
// its own, with plain fetch calls to the WebDriver endpoints. It gives the
// few parts of puppeteer's Browser, BrowserContext and Page that the web
// drivers, the conformance run and the benchmark use, so that the same code
// drives every engine:
//   browser.createBrowserContext() -> a WebDriver session (a MiniBrowser of its own)
//   context.newPage(), context.close()
//   page.goto, evaluate, evaluateOnNewDocument, exposeFunction, on('console' | 'pageerror'),
//   page.mouse (move, down, up, click, wheel), page.touchscreen (tap),
//   page.keyboard (down, up, press, type, sendCharacter),
//   page.screenshot, page.setViewport, page.title, page.bringToFront, page.close
// Classic WebDriver has no script that runs before a page's own, and carries
// no console. So every page this browser opens must load `prelude.js` from
// its own folder before its scripts (withPrelude copies a page so); the
// browser writes there what evaluateOnNewDocument and exposeFunction asked
// for, with a catcher of the page's errors and console lines, which the
// browser fetches.
import { spawn } from 'node:child_process';
import { cpSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { createServer } from 'node:net';
import { join } from 'node:path';

import { Missing } from '../../lib/check.js';
import { decodePng, encodePng } from '../../lib/png.js';

export const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
export const PRELUDE = 'prelude.js';

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

export function freePort() {
  return new Promise((resolve, reject) => {
    const s = createServer();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// Starts Xvfb on a display it picks itself (-displayfd); resolves to { display, process }.
export function startXvfb(width, height) {
  return new Promise((resolve, reject) => {
    const x = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'],
      { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
    let out = '', err = '';
    const timer = setTimeout(() => reject(new Error(`Xvfb gave no display within 10 s: ${err.trim()}`)), 10000);
    x.stderr.on('data', (d) => (err += d));
    x.stdio[3].on('data', (d) => {
      out += d;
      if (!out.includes('\n')) return;
      clearTimeout(timer);
      resolve({ display: `:${out.trim()}`, process: x });
    });
    x.on('error', (e) => (clearTimeout(timer), reject(e)));
    x.on('exit', (code) => (clearTimeout(timer), reject(new Error(`Xvfb ended with ${code}: ${err.trim()}`))));
  });
}

// A copy of the page folder `from` at `to` whose HTML pages load prelude.js first.
export function withPrelude(from, to) {
  rmSync(to, { recursive: true, force: true });
  mkdirSync(to, { recursive: true });
  cpSync(from, to, { recursive: true });
  for (const name of ['index.html']) {
    const file = join(to, name);
    let html;
    try {
      html = readFileSync(file, 'utf8');
    } catch {
      continue;
    }
    writeFileSync(file, html.replace(/<head>/i, `<head>\n<script src="${PRELUDE}"></script>`));
  }
  writeFileSync(join(to, PRELUDE), '');
  return to;
}

// The HTML of page with prelude.js loaded first: for a server that injects it.
export const injectPrelude = (html) => html.replace(/<head>/i, `<head>\n<script src="${PRELUDE}"></script>`);

// Runs in the page first: its errors and console lines kept for the driver,
// and the calls of exposed functions queued until the driver answers them.
function bridge() {
  const b = { errors: [], console: [], calls: [], waiting: new Map(), next: 1, wake: null };
  Object.defineProperty(window, '__webdriverBridge', { value: b });
  addEventListener('error', (e) => b.errors.push(String(e.message || e.error)));
  addEventListener('unhandledrejection', (e) => b.errors.push(`Uncaught (in promise) ${e.reason && e.reason.message || e.reason}`));
  for (const type of ['log', 'info', 'warn', 'error', 'debug']) {
    const original = console[type].bind(console);
    console[type] = (...a) => {
      b.console.push({ type, text: a.map(String).join(' ') });
      original(...a);
    };
  }
  b.expose = (name) => {
    window[name] = (...args) => new Promise((resolve, reject) => {
      const id = b.next++;
      b.waiting.set(id, { resolve, reject });
      b.calls.push({ id, name, args });
      if (b.wake) b.wake();
    });
  };
  b.answer = (id, ok, value) => {
    const w = b.waiting.get(id);
    b.waiting.delete(id);
    if (w) ok ? w.resolve(value) : w.reject(new Error(value));
  };
}

// WebDriver's key values for puppeteer's key names.
const KEYS = {
  Enter: '\uE007', Space: ' ', Escape: '\uE00C', Tab: '\uE004', Backspace: '\uE003', Delete: '\uE017',
  ArrowDown: '\uE015', ArrowUp: '\uE013', ArrowLeft: '\uE012', ArrowRight: '\uE014', End: '\uE010', Home: '\uE011',
  PageUp: '\uE00E', PageDown: '\uE00F', Control: '\uE009', Shift: '\uE008', Alt: '\uE00A', Meta: '\uE03D',
  F1: '\uE031', F2: '\uE032', F3: '\uE033', F4: '\uE034', F5: '\uE035', F10: '\uE03A', F11: '\uE03B', F12: '\uE03C',
};
function keyValue(name) {
  if (KEYS[name]) return KEYS[name];
  if (/^Key[A-Z]$/.test(name)) return name.slice(3).toLowerCase();
  if (/^Digit[0-9]$/.test(name)) return name.slice(5);
  if ([...name].length === 1) return name;
  throw new Error(`WebDriver has no key named ${name}`);
}

// One WebDriver command on a connection of its own (the driver closes
// connections it has answered on, which a kept connection would not see).
// A command that gets no answer within ms fails, naming itself, instead of
// holding its case until the case's own time runs out.
function call(base, method, path, body, ms = 60000) {
  const data = body === undefined ? null : Buffer.from(JSON.stringify(body));
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      req.destroy();
      reject(new Error(`WebDriver ${method} ${path}: no answer in ${ms / 1000} s`));
    }, ms);
    const done = (f) => (v) => {
      clearTimeout(timer);
      f(v);
    };
    resolve = done(resolve), reject = done(reject);
    const req = request(base + path, {
      method, agent: false,
      headers: { 'Content-Type': 'application/json; charset=utf-8', ...(data ? { 'Content-Length': data.length } : {}) },
    }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => {
        let j;
        try {
          j = JSON.parse(Buffer.concat(chunks).toString('utf8'));
        } catch {
          return reject(new Error(`WebDriver ${method} ${path}: no JSON in the answer (${res.statusCode})`));
        }
        if (j.value && j.value.error) reject(new Error(`WebDriver ${method} ${path}: ${j.value.error}: ${j.value.message}`));
        else resolve(j.value);
      });
      res.on('error', reject);
    });
    req.on('error', (e) => reject(new Error(`WebDriver ${method} ${path}: ${e.message}`)));
    req.end(data || undefined);
  });
}

export class WebKitBrowser {
  // Starts Xvfb and WebKitWebDriver. scale: the screen's whole device pixels
  // a CSS pixel (GDK_SCALE); WebKitGTK takes no other ratio.
  static async launch({ scale = 1, screen = { width: 1920, height: 1200 } } = {}) {
    if (!Number.isInteger(scale) || scale < 1) throw new Error(`WebKitGTK scales by whole numbers only, not ${scale}`);
    const x = await startXvfb(screen.width * scale, screen.height * scale);
    const port = await freePort();
    const env = { ...process.env, DISPLAY: x.display, GDK_SCALE: String(scale), GDK_DPI_SCALE: '1' };
    delete env.WAYLAND_DISPLAY;
    const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], { env, stdio: ['ignore', 'ignore', 'pipe'] });
    let err = '';
    driver.stderr.on('data', (d) => (err = (err + d).slice(-4000)));
    if (process.env.VELMORA_WEBDRIVER_DEBUG) {
      driver.stderr.on('data', (d) => process.stderr.write(d));
      driver.on('exit', (code, signal) => process.stderr.write(`WebKitWebDriver ended: ${code} ${signal}\n`));
    }
    const b = new WebKitBrowser(x, driver, `http://127.0.0.1:${port}`, scale);
    for (let i = 0; ; ++i) {
      try {
        await call(b.base, 'GET', '/status');
        break;
      } catch (e) {
        if (i > 200) {
          await b.close();
          throw new Error(`WebKitWebDriver did not answer: ${err.trim() || e.message}`);
        }
        await pause(25);
      }
    }
    return b;
  }

  constructor(x, driver, base, scale) {
    this.x = x;
    this.driver = driver;
    this.base = base;
    this.scale = scale;
    this.contexts = new Set();
    // Where the pages opened next load prelude.js from (see withPrelude).
    this.preludeFolder = null;
  }

  async version() {
    const s = await call(this.base, 'GET', '/status');
    return `MiniBrowser (WebKitGTK) ${s && s.build && s.build.version || ''}`.trim();
  }

  // A new session starts a MiniBrowser of its own. Now and then, on a busy
  // machine, one never answers; the driver is then asked once more.
  async createBrowserContext() {
    const ask = () => call(this.base, 'POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation', '--autoplay-policy=allow'] } } },
    }, 30000);
    const s = await ask().catch(ask);
    const c = new WebKitContext(this, s.sessionId, s.capabilities);
    this.contexts.add(c);
    return c;
  }

  async newPage() {
    if (!this.defaultContext) this.defaultContext = await this.createBrowserContext();
    return this.defaultContext.newPage();
  }

  async close() {
    for (const c of [...this.contexts]) await c.close().catch(() => {});
    this.driver.kill();
    this.x.process.kill();
  }
}

class WebKitContext {
  constructor(browser, id, capabilities) {
    this.browser = browser;
    this.id = id;
    this.capabilities = capabilities;
    this.pages = [];
    this.current = null;
    this.queue = Promise.resolve();
  }

  // One command of this session at a time, in order; the page's window current for it.
  send(page, method, path, body) {
    const run = async () => {
      if (page && this.current !== page.handle) {
        await call(this.browser.base, 'POST', `/session/${this.id}/window`, { handle: page.handle });
        this.current = page.handle;
      }
      return call(this.browser.base, method, `/session/${this.id}${path}`, body);
    };
    const p = this.queue.then(run, run);
    this.queue = p.catch(() => {});
    return p;
  }

  async newPage() {
    let handle;
    if (!this.pages.length) handle = await this.send(null, 'GET', '/window');
    else handle = (await this.send(null, 'POST', '/window/new', { type: 'window' })).handle;
    this.current = this.current || handle;
    const page = new WebKitPage(this, handle);
    page.usePrelude(this.browser.preludeFolder);
    this.pages.push(page);
    return page;
  }

  // WebKitWebDriver ends with a segmentation fault when a session goes while
  // one of its commands is on its way: the last one answered first.
  async close() {
    this.browser.contexts.delete(this);
    await this.queue;
    for (const p of this.pages) p.closed = true;
    await call(this.browser.base, 'DELETE', `/session/${this.id}`).catch(() => {});
  }
}

class WebKitPage {
  constructor(context, handle) {
    this.context = context;
    this.handle = handle;
    this.scripts = [];
    this.exposed = new Map();
    this.listeners = { console: [], pageerror: [] };
    this.pointer = { x: 0, y: 0 };
    this.closed = false;
    this.preludeFolder = null;
    const page = this;
    this.mouse = {
      move: (x, y) => page.pointerActions([page.moveTo(x, y)]),
      down: () => page.pointerActions([{ type: 'pointerDown', button: 0 }]),
      up: () => page.pointerActions([{ type: 'pointerUp', button: 0 }]),
      click: (x, y, { count = 1 } = {}) => {
        const a = [page.moveTo(x, y)];
        for (let i = 0; i < count; ++i) a.push({ type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 });
        return page.pointerActions(a);
      },
      wheel: ({ deltaX = 0, deltaY = 0 } = {}) => page.actions([{
        type: 'wheel', id: 'wheel',
        actions: [{ type: 'scroll', origin: 'viewport', x: Math.round(page.pointer.x), y: Math.round(page.pointer.y), deltaX, deltaY }],
      }]),
    };
    this.touchscreen = {
      tap: (x, y) => page.actions([{
        type: 'pointer', id: 'finger', parameters: { pointerType: 'touch' },
        actions: [{ type: 'pointerMove', origin: 'viewport', x: Math.round(x), y: Math.round(y), duration: 0 },
                  { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }],
      }]),
    };
    const keys = (list) => page.actions([{ type: 'key', id: 'keyboard', actions: list }]);
    this.keyboard = {
      down: (k) => keys([{ type: 'keyDown', value: keyValue(k) }]),
      up: (k) => keys([{ type: 'keyUp', value: keyValue(k) }]),
      press: (k) => keys([{ type: 'keyDown', value: keyValue(k) }, { type: 'keyUp', value: keyValue(k) }]),
      type: (text) => keys([...text].flatMap((c) => [{ type: 'keyDown', value: c }, { type: 'keyUp', value: c }])),
      // Text put in as one input, as an input method or a paste puts it.
      sendCharacter: (text) => page.evaluate((t) => document.execCommand('insertText', false, t), text),
    };
  }

  browserContext() {
    return this.context;
  }

  send(method, path, body) {
    if (this.closed) return Promise.reject(new Error('the page is closed'));
    return this.context.send(this, method, path, body);
  }

  moveTo(x, y) {
    this.pointer = { x, y };
    return { type: 'pointerMove', origin: 'viewport', x: Math.round(x), y: Math.round(y), duration: 0 };
  }

  pointerActions(list) {
    return this.actions([{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: list }]);
  }

  actions(sources) {
    return this.send('POST', '/actions', { actions: sources });
  }

  // What prelude.js holds for this page: the bridge, then every script asked for.
  preludeText() {
    const parts = [`(${bridge})();`];
    for (const name of this.exposed.keys()) parts.push(`window.__webdriverBridge.expose(${JSON.stringify(name)});`);
    for (const s of this.scripts) parts.push(s);
    return parts.join('\n');
  }

  // The folder whose prelude.js the next goto's page loads.
  usePrelude(folder) {
    this.preludeFolder = folder;
  }

  async evaluateOnNewDocument(fn, ...args) {
    this.scripts.push(`(${fn})(...${JSON.stringify(args)});`);
  }

  async exposeFunction(name, fn) {
    this.exposed.set(name, fn);
  }

  on(event, fn) {
    if (!this.listeners[event]) throw new Error(`the WebKit page has no event ${event}`);
    this.listeners[event].push(fn);
    return this;
  }

  async goto(url) {
    if (this.preludeFolder) writeFileSync(join(this.preludeFolder, PRELUDE), this.preludeText());
    else if (this.scripts.length || this.exposed.size) throw new Error('a page with scripts to run first needs a folder for its prelude');
    await this.send('POST', '/url', { url });
    if (this.exposed.size || this.listeners.console.length || this.listeners.pageerror.length) this.startPolling();
  }

  // Runs fn (a function or an expression) in the page; its value as JSON, a promise waited for.
  async evaluate(fn, ...args) {
    const source = typeof fn === 'function' ? `(${fn})` : `(() => (${fn}))`;
    const r = await this.send('POST', '/execute/async', {
      script: `const done = arguments[arguments.length - 1];
        Promise.resolve().then(() => (${source})(...arguments[0]))
          .then((v) => done(v === undefined ? {} : { v }), (e) => done({ error: String(e && e.stack || e) }));`,
      args: [args],
    });
    if (r && r.error) throw new Error(`Evaluation failed: ${r.error}`);
    return r ? r.v : undefined;
  }

  // The page's errors and console lines since the last call, from its bridge.
  async drain() {
    const r = await this.evaluate(() => {
      const b = window.__webdriverBridge;
      return b ? { errors: b.errors.splice(0), console: b.console.splice(0) } : { errors: [], console: [] };
    });
    for (const e of r.errors) for (const f of this.listeners.pageerror) f(new Error(e));
    for (const m of r.console) for (const f of this.listeners.console) f({ type: () => m.type, text: () => m.text });
  }

  // Answers the calls of exposed functions and hands on console lines, while the page lives.
  startPolling() {
    if (this.polling) return;
    this.polling = (async () => {
      while (!this.closed) {
        let calls = [];
        try {
          calls = await this.evaluate(() => new Promise((resolve) => {
            const b = window.__webdriverBridge;
            if (!b) return resolve([]);
            const take = () => (b.wake = null, resolve(b.calls.splice(0)));
            if (b.calls.length) return take();
            const t = setTimeout(take, 50);
            b.wake = () => (clearTimeout(t), take());
          }));
          await this.drain();
        } catch (e) {
          if (this.closed) break;
          await pause(50);
          continue;
        }
        for (const c of calls) {
          const fn = this.exposed.get(c.name);
          let ok = true, value;
          try {
            value = await fn(...c.args);
          } catch (e) {
            ok = false, value = String(e && e.message || e);
          }
          await this.evaluate((id, k, v) => window.__webdriverBridge.answer(id, k, v), c.id, ok, value === undefined ? null : value).catch(() => {});
        }
      }
    })();
  }

  // The viewport in CSS pixels; its ratio is the browser's (GDK_SCALE).
  async setViewport({ width, height, deviceScaleFactor = 1, isMobile = false }) {
    if (isMobile) throw new Missing('start option phone');
    if (deviceScaleFactor !== this.context.browser.scale)
      throw new Error(`this WebKit runs at ${this.context.browser.scale} device pixels a CSS pixel, not ${deviceScaleFactor}`);
    // The window's frame and bars around the viewport, measured once.
    for (let i = 0; i < 3; ++i) {
      const [w, h] = await this.evaluate(() => [innerWidth, innerHeight]);
      if (w === width && h === height) return;
      const r = await this.send('GET', '/window/rect');
      await this.send('POST', '/window/rect', { width: r.width + width - w, height: r.height + height - h });
      await pause(50);
    }
    const [w, h] = await this.evaluate(() => [innerWidth, innerHeight]);
    // MiniBrowser's window keeps a least size (447 CSS pixels wide).
    if (w > width || h > height) throw new Missing(`screen of ${width}x${height} CSS pixels (its window stays ${w}x${h})`);
    if (w !== width || h !== height) throw new Error(`the viewport stays ${w}x${h}, not ${width}x${height}`);
  }

  // The viewport's device pixels, or those of clip (CSS pixels): { width, height, rgba }.
  async pixels(clip) {
    const png = Buffer.from(await this.send('GET', '/screenshot'), 'base64');
    const img = decodePng(png);
    if (!clip) return img;
    const s = this.context.browser.scale;
    const x0 = Math.round(clip.x * s), y0 = Math.round(clip.y * s);
    const w = Math.round((clip.x + clip.width) * s) - x0, h = Math.round((clip.y + clip.height) * s) - y0;
    const rgba = new Uint8Array(w * h * 4);
    for (let y = 0; y < h; ++y) {
      const sy = y0 + y;
      if (sy < 0 || sy >= img.height) continue;
      for (let x = 0; x < w; ++x) {
        const sx = x0 + x;
        if (sx < 0 || sx >= img.width) continue;
        const from = (sy * img.width + sx) * 4, to = (y * w + x) * 4;
        rgba[to] = img.rgba[from], rgba[to + 1] = img.rgba[from + 1], rgba[to + 2] = img.rgba[from + 2], rgba[to + 3] = img.rgba[from + 3];
      }
    }
    return { width: w, height: h, rgba };
  }

  async screenshot({ clip, encoding } = {}) {
    const img = await this.pixels(clip);
    const png = encodePng(img.width, img.height, img.rgba);
    return encoding === 'base64' ? png.toString('base64') : png;
  }

  title() {
    return this.send('GET', '/title');
  }

  async bringToFront() {
    await this.send('GET', '/window');
  }

  async close() {
    if (this.closed) return;
    await this.send('DELETE', '/window').catch(() => {});
    this.closed = true;
  }
}
