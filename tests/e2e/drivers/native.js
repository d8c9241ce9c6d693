// The native program (build/desktop/velmora, or VELMORA_NATIVE_PROGRAM) on
// displays of the driver's own: Xvfb at 24, 16 or 8 bits, under openbox or
// bare, the density set in Xft.dpi through xrdb, and the agent
// (drivers/native/agent.cpp) reading and driving it from outside. See
// drivers/native/program.js for the primitives.
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, writeFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';

import { Missing, pause, waitFor } from '../lib/check.js';
import { Desk, run } from './native/desk.js';
import { NativeProgram, PASTE_WAYS, Reader } from './native/program.js';

export const name = 'native';


export async function open(run_) {
  const program = process.env.VELMORA_NATIVE_PROGRAM || join(run_.root, 'build', 'desktop', 'velmora');
  const agent = process.env.VELMORA_E2E_AGENT || join(run_.root, 'build', 'desktop', 'tests', 'e2e', 'e2e_native_agent');
  for (const [what, file] of [['program', program], ['agent', agent]])
    if (!existsSync(file)) throw new Error(`the native ${what} ${file} is not there (scripts/build.sh desktop)`);
  const ocr = join(run_.work, 'ocr');
  mkdirSync(ocr, { recursive: true });
  const reader = new Reader(ocr);
  const desks = new Map();
  let xrdbSet = null;  // the desk whose resource database holds a line of ours

  // The desk for a depth and a window manager, made once and kept.
  async function desk(depth, windowManager) {
    const key = `${depth}-${windowManager ? 'openbox' : 'bare'}`;
    let d = desks.get(key);
    if (d && !d.alive()) {
      await d.close();
      d = null;
    }
    if (!d) {
      // Only the usual desk is kept beside another.
      for (const [k, other] of desks)
        if (k !== '24-openbox') {
          await other.close();
          desks.delete(k);
        }
      d = await Desk.open({ depth, windowManager, agent, work: run_.work, name: key });
      desks.set(key, d);
    }
    return d;
  }

  // The desktop's density setting as a desktop writes it, for the programs started next.
  async function setDensity(d, line) {
    if (xrdbSet && xrdbSet !== d && xrdbSet.alive()) await run('xrdb', ['-nocpp', '-remove'], xrdbSet.env).catch(() => {});
    await run('xrdb', ['-nocpp', '-remove'], d.env);
    xrdbSet = null;
    if (line) {
      await run('xrdb', ['-nocpp', '-merge'], d.env, `${line}\n`);
      const held = (await run('xrdb', ['-query'], d.env)).toString();
      if (!held.includes(line.split(':')[0])) throw new Error(`xrdb does not hold ${line}: ${held}`);
      xrdbSet = d;
    }
  }

  return {
    async start({ density = 96, launch = 'normal', windowManager = true, depth = 24, dpiSetting } = {}) {
      if (launch !== 'normal') throw new Missing('start option launch');
      if (![96, 144, 192].includes(density)) throw new Error(`no density ${density}`);
      if (![24, 16, 8].includes(depth)) throw new Error(`no depth ${depth}`);
      const d = await desk(depth, windowManager);
      await setDensity(d, dpiSetting !== undefined ? `Xft.dpi: ${dpiSetting}` : density !== 96 ? `Xft.dpi: ${density}` : null);
      // The pointer away from where the window opens, as a user's rests.
      await d.call('move', { x: d.screen.w - 1, y: d.screen.h - 1 });
      const p = new NativeProgram(d, program, { scale: dpiSetting !== undefined ? 1 : density / 96 }, reader);
      try {
        await p.up(15000);
      } catch (e) {
        await p.end();
        throw e;
      }
      return p;
    },

    startFailures: ['no-display', 'unserved-display', 'no-fonts'],

    async startFailing(way) {
      const env = { ...process.env };
      delete env.WAYLAND_DISPLAY;
      if (way === 'no-display') {
        delete env.DISPLAY;
      } else if (way === 'unserved-display') {
        // A display number nobody serves: no socket of that number.
        const taken = new Set(existsSync('/tmp/.X11-unix') ? readdirSync('/tmp/.X11-unix') : []);
        let n = 900;
        while (taken.has(`X${n}`)) ++n;
        env.DISPLAY = `:${n}`;
      } else if (way === 'no-fonts') {
        // A font configuration that names no fonts, on a display that works.
        const d = await desk(24, true);
        const conf = join(run_.work, 'no-fonts.conf');
        writeFileSync(conf, '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n');
        Object.assign(env, { DISPLAY: d.display, FONTCONFIG_FILE: conf, FONTCONFIG_PATH: '/nonexistent', XDG_CACHE_HOME: '/nonexistent' });
      } else {
        throw new Missing(`start failure ${way}`);
      }
      const child = spawn(program, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
      let message = '', status;
      child.stderr.on('data', (b) => { message += b.toString(); });
      child.on('exit', (code, signal) => { status = code !== null ? code : 128; });
      if (!(await waitFor(() => status !== undefined, 15000))) child.kill('SIGKILL');
      await waitFor(() => child.stderr.readableEnded, 1000);
      return { status, message };
    },

    pasteWays: PASTE_WAYS,

    // How the display can go away under the running program, and what the program must say.
    displayGoneWays: [
      { name: 'the X server ends', says: 'lost the connection to the X display' },
      { name: 'its windows are destroyed, then the X server ends', says: 'lost the connection to the X display' },
      { name: 'another client destroys its windows and the X server stays', says: 'was destroyed by another X client' },
    ],

    // A display that goes away under the running program: a desk of the
    // case's own, ended as the way says ('server-ends', 'windows-destroyed'
    // first, then the server).
    async startOnDisplayThatGoes() {
      const d = await Desk.open({ depth: 24, windowManager: false, agent, work: run_.work, name: `gone-${Date.now()}` });
      const p = new NativeProgram(d, program, { scale: 1 }, reader);
      try {
        await p.up(15000);
      } catch (e) {
        await p.end();
        await d.close();
        throw e;
      }
      p.display = d.display;
      p.goAway = async (way) => {
        if (way !== 'the X server ends') await d.call('destroyWindowsOf', { pid: p.child.pid });
        await pause(300);
        if (way !== 'another client destroys its windows and the X server stays') await d.close();
      };
      const end = p.end.bind(p);
      p.end = async () => {
        await end().catch(() => {});
        await d.close();
      };
      return p;
    },

    async close() {
      for (const d of desks.values()) await d.close();
      desks.clear();
    },
  };
}
