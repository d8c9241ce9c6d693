// A display of the native driver's own: an Xvfb (-displayfd, so no two runs
// share one) of the depth asked, its root painted neither black nor white,
// openbox on it or no window manager at all, and the agent on it, spoken to
// in JSON lines.
import { spawn, execFile } from 'node:child_process';
import { openSync, closeSync } from 'node:fs';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

import { pause, waitFor } from '../../lib/check.js';

export const ROOT_COLOUR = 0x3a6ea5;

// Runs a command to its end with env; its output, or a rejection saying why.
export { track };
export function run(cmd, args, env, input, ms = 20000) {
  return new Promise((resolve, reject) => {
    const child = execFile(cmd, args, { env, timeout: ms, maxBuffer: 64 << 20, encoding: 'buffer' }, (err, out, errOut) => {
      if (err) reject(new Error(`${cmd} ${args.join(' ')}: ${err.message} ${String(errOut || '').trim()}`));
      else resolve(out);
    });
    if (input !== undefined) child.stdin.end(input);
  });
}

const ended = (child) => child.exitCode !== null || child.signalCode !== null;

async function stop(child, ms = 3000) {
  if (!child || ended(child)) return;
  child.kill('SIGTERM');
  if (!(await waitFor(() => ended(child), ms))) child.kill('SIGKILL');
  await waitFor(() => ended(child), 1000);
}

// Whatever a desk started goes with the driver's process, however it ends.
const living = new Set();
process.on('exit', () => {
  for (const child of living) if (!ended(child)) child.kill('SIGKILL');
});
const track = (child) => (living.add(child), child.on('exit', () => living.delete(child)), child);

export class Desk {
  // { depth, windowManager, agent, work, name }
  static async open(o) {
    const d = new Desk();
    d.depth = o.depth;
    d.windowManager = o.windowManager;
    d.name = o.name;
    const log = openSync(join(o.work, `xvfb-${o.name}.log`), 'w');
    d.xvfb = track(spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `1280x1024x${o.depth}`, '-nolisten', 'tcp', '-noreset'],
      { stdio: ['ignore', log, log, 'pipe'] }));
    closeSync(log);
    let number = '';
    d.xvfb.stdio[3].on('data', (b) => { number += b.toString(); });
    if (!(await waitFor(() => /^\d+\n/.test(number) || ended(d.xvfb), 20000)) || ended(d.xvfb)) {
      await d.close();
      throw new Error(`Xvfb at ${o.depth} bits named no display; see xvfb-${o.name}.log`);
    }
    d.display = `:${number.trim()}`;
    d.env = { ...process.env, DISPLAY: d.display };
    delete d.env.WAYLAND_DISPLAY;
    await run('xsetroot', ['-solid', `#${ROOT_COLOUR.toString(16).padStart(6, '0')}`], d.env);
    d.agent = track(spawn(o.agent, [], { env: d.env, stdio: ['pipe', 'pipe', 'inherit'] }));
    d.pending = new Map();
    d.nextId = 1;
    const lines = createInterface({ input: d.agent.stdout });
    const hello = new Promise((resolve) => d.pending.set(0, resolve));
    lines.on('line', (line) => {
      let m;
      try {
        m = JSON.parse(line);
      } catch {
        return;
      }
      const done = d.pending.get(m.id);
      d.pending.delete(m.id);
      if (done) done(m);
    });
    d.agent.on('exit', () => {
      for (const done of d.pending.values()) done({ error: 'the agent ended' });
      d.pending.clear();
    });
    const first = await hello;
    if (first.error) {
      await d.close();
      throw new Error(`the agent could not start: ${first.error}`);
    }
    if (o.windowManager) {
      const obLog = openSync(join(o.work, `openbox-${o.name}.log`), 'w');
      d.openbox = track(spawn('openbox', ['--sm-disable'], { env: d.env, stdio: ['ignore', obLog, obLog] }));
      closeSync(obLog);
      if (!(await waitFor(async () => (await d.call('hello')).windowManager, 10000))) {
        await d.close();
        throw new Error(`openbox did not come up on ${d.display}; see openbox-${o.name}.log`);
      }
      await pause(200);
    }
    const hello2 = await d.call('hello');
    d.screen = hello2.screen;
    return d;
  }

  // One request to the agent; its answer, or a rejection with the agent's reason.
  call(op, args = {}) {
    if (!this.agent || ended(this.agent)) return Promise.reject(new Error('the agent is not running'));
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, (m) => (m.error ? reject(new Error(`agent ${op}: ${m.error}`)) : resolve(m)));
      this.agent.stdin.write(`${JSON.stringify({ id, op, ...args })}\n`);
    });
  }

  alive() {
    return this.xvfb && !ended(this.xvfb) && (!this.windowManager || (this.openbox && !ended(this.openbox)));
  }

  async close() {
    if (this.agent && !ended(this.agent)) this.agent.stdin.end();
    await stop(this.agent, 1000);
    await stop(this.openbox);
    await stop(this.xvfb);
  }
}
