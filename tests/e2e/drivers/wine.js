// velmora.exe under Wine, in a virtual desktop (Windows' own window
// management) on an Xvfb of its own. The program is driven from outside its
// process by the agent (drivers/wine/agent.cpp, built by the win32 preset),
// which runs in the same desktop and speaks JSON lines over its standard
// input and output: they pass through `wine explorer /desktop=...` as they
// do through `wine` itself. Each program's standard error goes to a file of
// its own, which also takes Wine's relay trace of its calls to MessageBeep:
// the beeps are read from there, on the clock of GetTickCount that the
// agent's `now` reads too.
import { spawn } from 'node:child_process';
import { closeSync, existsSync, fstatSync, mkdirSync, openSync, readFileSync, readSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

import { Missing, pause, waitFor } from '../lib/check.js';
import { nameAt } from '../lib/form.js';
import { Picture } from '../lib/picture.js';

export const name = 'wine';

const DESKTOP = { w: 1024, h: 768 };
// What Wine reports of the program: its calls to MessageBeep (the relay
// trace, which also logs its window procedures' calls), heap damage and
// access faults, and its other errors.
const DEBUG = '-all,+timestamp,+pid,+relay,err+all,warn+heap,warn+seh';
// The lines of the trace that a sound run never shows.
const FAULT = /^(err|warn):/;
const SW = { normal: -1, maximized: 3 /* SW_SHOWMAXIMIZED */, minimized: 7 /* SW_SHOWMINNOACTIVE */ };
// Virtual keys of the keys the cases press.
const VK = {
  Tab: 0x09, Enter: 0x0d, Space: 0x20, Escape: 0x1b, Backspace: 0x08, Delete: 0x2e, End: 0x23, Home: 0x24,
  Up: 0x26, Down: 0x28, Left: 0x25, Right: 0x27, F4: 0x73, Shift: 0x10, Ctrl: 0x11, Alt: 0x12,
};
const vkOf = (k) => VK[k] || (/^[A-Z0-9]$/.test(k) ? k.charCodeAt(0) : undefined);
const winPath = (p) => `Z:${p.replace(/\//g, '\\')}`;

// Xvfb on a display it picks itself; resolves to { proc, display }.
function startXvfb(log) {
  return new Promise((resolve, reject) => {
    const proc = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${DESKTOP.w}x${DESKTOP.h}x24`, '-nolisten', 'tcp', '-noreset'],
      { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
    let out = '', err = '';
    const timer = setTimeout(() => reject(new Error('Xvfb named no display within 20 s')), 20000);
    proc.stdio[3].on('data', (d) => {
      out += d;
      const m = out.match(/^(\d+)\n/);
      if (m) {
        clearTimeout(timer);
        resolve({ proc, display: `:${m[1]}` });
      }
    });
    proc.stderr.on('data', (d) => (err += d));
    proc.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`Xvfb ended with ${code}: ${err.split('\n').slice(-3).join(' ')} (${log})`));
    });
  });
}

function exec(cmd, args, env, ms) {
  return new Promise((resolve) => {
    const p = spawn(cmd, args, { env, stdio: ['ignore', 'ignore', 'pipe'] });
    let err = '';
    p.stderr.on('data', (d) => (err += d));
    const timer = setTimeout(() => p.kill('SIGKILL'), ms);
    p.on('exit', (code) => {
      clearTimeout(timer);
      resolve({ code, err });
    });
  });
}

// The agent's process and its requests in flight.
class Agent {
  constructor(proc) {
    this.proc = proc;
    this.next = 1;
    this.waiting = new Map();
    this.ready = new Promise((resolve, reject) => {
      this.onReady = resolve;
      proc.on('exit', (code) => {
        const e = new Error(`the agent ended (status ${code})`);
        reject(e);
        for (const w of this.waiting.values()) w.reject(e);
        this.waiting.clear();
        this.gone = e;
      });
    });
    createInterface({ input: proc.stdout }).on('line', (line) => {
      let m;
      try {
        m = JSON.parse(line);
      } catch {
        return;
      }
      if (m.ready) return this.onReady();
      const w = this.waiting.get(m.id);
      if (!w) return;
      this.waiting.delete(m.id);
      if (m.error) w.reject(new Error(m.error));
      else w.resolve(m);
    });
  }
  ask(op, args = {}) {
    if (this.gone) return Promise.reject(this.gone);
    const id = this.next++;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject });
      this.proc.stdin.write(`${JSON.stringify({ ...args, op, id })}\n`);
    });
  }
}

const rectOf = (r) => ({ x: r.x, y: r.y, w: r.w, h: r.h });
const middle = (r) => ({ x: r.x + Math.floor(r.w / 2), y: r.y + Math.floor(r.h / 2) });

// The X server's picture of the whole screen, through ImageMagick's import.
function screenshot(display) {
  return new Promise((resolve, reject) => {
    const p = spawn('import', ['-window', 'root', '-depth', '8', 'rgba:-'], { env: { ...process.env, DISPLAY: display },
      stdio: ['ignore', 'pipe', 'pipe'] });
    const chunks = [];
    let err = '';
    p.stdout.on('data', (d) => chunks.push(d));
    p.stderr.on('data', (d) => (err += d));
    const timer = setTimeout(() => p.kill('SIGKILL'), 15000);
    p.on('exit', (code) => {
      clearTimeout(timer);
      const rgba = Buffer.concat(chunks);
      if (code !== 0 || rgba.length !== DESKTOP.w * DESKTOP.h * 4)
        return reject(new Error(`import took no picture of the screen (${code}): ${err.trim()}`));
      for (let i = 3; i < rgba.length; i += 4) rgba[i] = 255;
      resolve(new Picture(rgba, { x: 0, y: 0, w: DESKTOP.w, h: DESKTOP.h }));
    });
  });
}

function pictureOf(m) {
  const bgrx = Buffer.from(m.bgrx, 'base64');
  const rgba = Buffer.alloc(bgrx.length);
  for (let i = 0; i < bgrx.length; i += 4) {
    rgba[i] = bgrx[i + 2];
    rgba[i + 1] = bgrx[i + 1];
    rgba[i + 2] = bgrx[i];
    rgba[i + 3] = 255;
  }
  return new Picture(rgba, rectOf(m.rect));
}

// One run of velmora.exe.
class WineProgram {
  constructor(agent, exe, pid, trace, scale) {
    this.agent = agent;
    this.exe = exe;
    this.pid = pid;
    this.trace = trace;
    this.scale = scale;
    // Box texts are read from their controls, exactly.
    this.textsReadByOcr = false;
  }
  ask(op, args = {}) {
    return this.agent.ask(op, { pid: this.pid, ...args });
  }

  async window() {
    const m = await this.ask('window');
    return { frame: m.frame, client: m.client, caption: m.caption, state: m.state, screen: m.screen };
  }
  async icon() {
    const m = await this.ask('icon', { exe: winPath(this.exe) });
    if (!m.icon) return null;
    return new Picture(Buffer.from(m.icon.rgba, 'base64'), { x: 0, y: 0, w: 32, h: 32 });
  }
  // The form's children that show, named by their stored places.
  async shownControls() {
    const [w, m] = await Promise.all([this.ask('window'), this.ask('controls')]);
    const out = {};
    for (const c of m.controls) {
      if (!c.visible) continue;
      const kind = c.cls === 'Edit' ? 'entry' : c.cls === 'Button' ? 'button' : null;
      const name = kind && nameAt(c.rect, w.client, this.scale, kind);
      if (name) out[name] = { ...rectOf(c.rect), text: c.text, hwnd: c.hwnd };
    }
    return out;
  }
  async controls() {
    const shown = await this.shownControls();
    for (const c of Object.values(shown)) delete c.hwnd;
    return shown;
  }
  async focused() {
    const [f, shown] = await Promise.all([this.ask('focus'), this.shownControls()]);
    if (!f.hwnd) return '';
    if (f.inBox) return `box:${f.text.replace(/&/g, '')}`;
    const hit = Object.entries(shown).find(([, c]) => c.hwnd === f.hwnd);
    return hit ? hit[0] : '';
  }
  async boxes() {
    const m = await this.ask('boxes');
    return m.boxes.map((b) => {
      const box = { caption: b.caption, text: b.text, icon: b.icon, buttons: b.buttons, frame: b.frame, modal: b.modal };
      Object.defineProperty(box, 'hwnd', { value: b.hwnd });
      return box;
    });
  }
  async boxLine(box, which) {
    const open = await this.ask('boxes');
    const same = open.boxes.find((b) => (box.hwnd ? b.hwnd === box.hwnd : b.caption === box.caption && b.text === box.text));
    if (!same) throw new Error('that box is not open');
    const hwnd = same.hwnd;
    // A text that scrolls inside its box is scrolled as a user does: a
    // click into it, and Ctrl+Home or Ctrl+End.
    if (same.scrolls) {
      await this.click(middle(same.textRect));
      await this.key(which === 'last' ? 'Ctrl+End' : 'Ctrl+Home');
      await pause(200);
    }
    const m = await this.agent.ask('boxLine', { hwnd, which });
    return { text: m.text, rect: m.rect };
  }
  async hint() {
    const m = await this.ask('hint');
    return m.hint ? { text: m.hint.text, ...rectOf(m.hint.rect) } : null;
  }
  // A part of the screen read through the agent; the whole screen as the X
  // server shows it, which holds every window's surface (a screen device
  // context of another process may lack some, such as a hint's).
  async capture(rect) {
    if (!rect) return screenshot(this.display);
    return pictureOf(await this.agent.ask('capture', rectOf(rect)));
  }
  // Wine's trace lines of this program: "TIME:PID:TID:text" with a time
  // stamp, or "PID:TID:text"; as [time or null, text].
  traceLines() {
    if (!existsSync(this.trace)) return [];
    const pid = this.pid.toString(16).padStart(4, '0');
    const out = [];
    const fd = openSync(this.trace, 'r');
    const size = fstatSync(fd).size;
    const buf = Buffer.alloc(Math.max(0, size - this.traceFrom));
    readSync(fd, buf, 0, buf.length, this.traceFrom);
    closeSync(fd);
    for (const l of buf.toString('latin1').split('\n')) {
      const m = l.match(/^\s*(?:(\d+)\.(\d{3}):)?([0-9a-f]+):[0-9a-f]+:(.*)$/);
      if (m && m[3] === pid) out.push([m[1] === undefined ? null : Number(m[1]) * 1000 + Number(m[2]), m[4]]);
    }
    return out;
  }
  async beeps() {
    await pause(50);  // what Wine wrote has reached the file
    return this.traceLines().filter(([t, l]) => t !== null && l.startsWith('Call user32.MessageBeep(')).map(([t]) => t)
      .sort((a, b) => a - b);
  }
  async now() {
    return (await this.agent.ask('now')).now;
  }
  async exitStatus() {
    const m = await this.ask('exit');
    return m.status === null ? undefined : m.status;
  }
  async waitExit(ms) {
    const m = await this.ask('exit', { ms });
    return m.status === null ? undefined : m.status;
  }
  // Wine's virtual desktop has no taskbar: the entry one would show, the
  // caption of the program's window that a taskbar lists.
  async title() {
    return (await this.ask('window')).caption;
  }
  async log() {
    await pause(50);
    const own = existsSync(this.output) ? readFileSync(this.output, 'utf8').split('\n').filter((l) => l.length) : [];
    return own.concat(this.traceLines().map(([, l]) => l).filter((l) => FAULT.test(l)));
  }

  async pointOf(target) {
    if (typeof target === 'object' && target) return target;
    if (target === 'close') return this.frameButton('close');
    if (target.startsWith('box:')) {
      const [front] = await this.boxes();
      const b = front && front.buttons.find((k) => k.name === target.slice(4));
      if (!b) throw new Error(`no open box has a button ${target.slice(4)}`);
      return middle(b);
    }
    const c = (await this.shownControls())[target];
    if (!c) throw new Error(`${target} does not show`);
    return middle(c);
  }
  async click(target) {
    const pt = await this.pointOf(target);
    await this.agent.ask('click', pt);
  }
  async key(name) {
    if ([...name].length === 1) return this.type(name);
    const parts = name.split('+');
    const vks = parts.map(vkOf);
    if (vks.some((v) => v === undefined)) throw new Error(`the driver knows no key ${name}`);
    await this.agent.ask('keys', { vks: vks.join('+') });
  }
  async type(text) {
    await this.agent.ask('type', { text });
  }
  async fill(name, text) {
    await this.click(name);
    await this.key('Home');
    await this.key('Shift+End');
    await this.key('Backspace');
    // A tab or line break cannot be typed into an entry: it moves the focus or presses.
    if (text.length > 200 || /[\t\n\r]/.test(text)) await this.paste(text);
    else if (text.length) await this.type(text);
  }
  async paste(text) {
    await this.agent.ask('clipboard', { text });
    await this.key('Ctrl+V');
  }
  async hover(target) {
    let pt;
    if (target === null) pt = { x: Math.round(1000 * this.scale), y: Math.round(800 * this.scale) };
    else if (typeof target === 'object') pt = target;
    else {
      const c = (await this.shownControls())[target];
      if (!c) throw new Error(`${target} does not show`);
      pt = { x: c.x + Math.round(12 * this.scale), y: c.y + Math.round(9 * this.scale) };
    }
    pt = { x: Math.min(pt.x, DESKTOP.w - 1), y: Math.min(pt.y, DESKTOP.h - 1) };
    return (await this.agent.ask('move', pt)).now;
  }
  async close(way) {
    if (way === 'close-box') return this.click('close');
    if (way === 'alt-f4') return this.key('Alt+F4');
    if (way === 'window-menu') {
      await this.key('Alt+Space');
      await pause(300);
      // Close is underlined C (Wine's window menu ends in About Wine, below Close).
      await this.key('C');
      return;
    }
    if (way === 'manager') return this.ask('post', { what: 'close' });
    throw new Error(`no way to close named ${way}`);
  }
  async frameButton(what) {
    const m = await this.ask('frameButton', { what });
    return { x: m.x, y: m.y };
  }
  async minimize() {
    await this.click(await this.frameButton('minimize'));
    await waitFor(async () => (await this.ask('window')).state === 'minimized', 3000);
  }
  // As a task list does: the window comes back as it was.
  async restore() {
    await this.ask('post', { what: 'restore' });
    await waitFor(async () => (await this.ask('window')).state !== 'minimized', 3000);
  }
  async unmaximize() {
    await this.click(await this.frameButton('maximize'));
    await waitFor(async () => (await this.ask('window')).state === 'normal', 3000);
  }
  async lookAway() {
    const m = await this.agent.ask('activate');
    if (!m.active) throw new Error("the agent's window did not become active");
  }
  async lookBack() {
    const m = await this.agent.ask('activate', { hwnd: this.main });
    if (!m.active) throw new Error("the program's window did not become active again");
  }
  async forgeClickNotice(names) {
    const which = names === 'a foreign window' ? 'foreign' : names === 'the form itself' ? 'form' : null;
    if (!which) throw new Error(`the driver forges no notice naming ${names}`);
    await this.ask('notice', { names: which });
    await this.ask('sync').catch(() => {});
  }
  async end() {
    await this.ask('end').catch(() => {});
  }
}

export async function open(run) {
  const exe = process.env.VELMORA_EXE || join(run.root, 'build', 'win32', 'velmora.exe');
  const agentExe = process.env.VELMORA_E2E_AGENT || join(run.root, 'build', 'win32', 'tests', 'e2e', 'e2e_wine_agent.exe');
  for (const f of [exe, agentExe]) if (!existsSync(f)) throw new Error(`${f} is not there (scripts/build.sh win32)`);
  mkdirSync(run.work, { recursive: true });
  const x = await startXvfb(join(run.work, 'xvfb.log'));
  // The build folder's prefix, which the other Wine runs share; made once.
  const env = {
    ...process.env, DISPLAY: x.display, WINEARCH: 'win32', WINEDEBUG: '-all', WINEDLLOVERRIDES: 'mscoree,mshtml=',
    WINEPREFIX: process.env.WINEPREFIX || join(run.root, 'build', 'wineprefix'),
  };
  const trace = join(run.work, 'wine-trace.log');
  let agent;
  const stop = async () => {
    if (agent) {
      agent.proc.stdin.end();
      await Promise.race([new Promise((r) => agent.proc.on('exit', r)), pause(5000)]);
      if (agent.proc.exitCode === null) agent.proc.kill('SIGKILL');
    }
    await exec('wineserver', ['-k'], env, 20000);
    x.proc.kill();
  };
  try {
    if (!existsSync(join(env.WINEPREFIX, 'system.reg'))) {
      run.log?.(`creating the Wine prefix in ${env.WINEPREFIX}`);
      const r = await exec('wineboot', ['-i'], env, 180000);
      if (r.code !== 0) throw new Error(`wineboot failed: ${r.err.split('\n').slice(-3).join(' ')}`);
    }
    await exec('wineserver', ['-w'], env, 60000);
    // The relay trace logs the program's calls to MessageBeep, and nothing else.
    const reg = await exec('wine', ['reg', 'add', 'HKCU\\Software\\Wine\\Debug', '/v', 'RelayInclude', '/t', 'REG_SZ',
      '/d', 'user32.MessageBeep', '/f'], env, 60000);
    if (reg.code !== 0) throw new Error(`the relay trace cannot be set up: ${reg.err}`);
    const proc = spawn('wine', ['explorer', `/desktop=velmora-e2e,${DESKTOP.w}x${DESKTOP.h}`, agentExe],
      { env, stdio: ['pipe', 'pipe', openSync(trace, 'w')] });
    const err = `see ${trace}`;
    agent = new Agent(proc);
    await Promise.race([agent.ready, pause(30000).then(() => {
      throw new Error(`the agent did not come up within 30 s: ${err}`);
    })]);
  } catch (e) {
    await stop();
    throw e;
  }

  let runs = 0;
  return {
    async start({ density = 96, launch = 'normal', windowManager = true, depth = 24, dpiSetting } = {}) {
      if (!windowManager) throw new Missing('start option windowManager');
      if (depth !== 24) throw new Missing('start option depth');
      if (dpiSetting !== undefined) throw new Missing('start option dpiSetting');
      if (!(launch in SW)) throw new Missing(`start option launch ${launch}`);
      if (![96, 144, 192].includes(density)) throw new Missing(`start option density ${density}`);
      const traceFrom = statSync(trace).size;
      // What the program itself writes to its standard output and error.
      const output = join(run.work, `program-${++runs}.log`);
      const m = await agent.ask('start', { exe: winPath(exe), show: SW[launch], debug: DEBUG, log: winPath(output), perInch: density });
      const p = new WineProgram(agent, exe, m.pid, trace, density / 96);
      p.output = output;
      p.traceFrom = traceFrom;
      p.main = m.main;
      p.display = x.display;
      if (!m.up) {
        await p.end();
        throw new Error(`velmora.exe did not show its window with five controls within 15 s${m.status >= 0 ? ` (it ended with ${m.status})` : ''}`);
      }
      return p;
    },
    // The ways velmora.exe cannot come up under Wine: no X display to show on.
    startFailures: ['wine-no-display', 'wine-unserved-display'],
    async startFailing(way) {
      const failEnv = { ...env };
      if (way === 'wine-no-display') delete failEnv.DISPLAY;
      else if (way === 'wine-unserved-display') failEnv.DISPLAY = `:${unservedDisplay()}`;
      else throw new Missing(`start failure ${way}`);
      const r = await exec('wine', [exe], failEnv, 15000);
      return { status: r.code === null ? undefined : r.code, message: r.err.trim() };
    },
    async resources() {
      return agent.ask('resources', { exe: winPath(exe) });
    },
    close: stop,
  };
}

// A display number that no X server on this machine serves: none has its
// socket, in the file system or in the abstract namespace every display shares.
function unservedDisplay() {
  const used = new Set();
  try {
    for (const f of readdirSync('/tmp/.X11-unix')) if (/^X\d+$/.test(f)) used.add(Number(f.slice(1)));
  } catch {}
  try {
    for (const m of readFileSync('/proc/net/unix', 'latin1').matchAll(/X11-unix\/X(\d+)/g)) used.add(Number(m[1]));
  } catch {}
  let n = 4000 + Math.floor(Math.random() * 1000);
  while (used.has(n)) ++n;
  return n;
}
