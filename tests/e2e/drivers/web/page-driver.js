// A driver of the page in one browser engine, written once for every engine:
// the built page (build/web, or the folder VELMORA_WEB_PAGE names) served on
// 127.0.0.1, each program in a browser context of its own, and the ways the
// page can fail to start. An engine gives only how to launch its browser
// (at a device pixel ratio) and the program class that reads and drives it.
import { cpSync, existsSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

import { serve } from '../../web/server.js';
import { Missing, waitFor } from '../../lib/check.js';

// The page folder the run tries: build/web, or VELMORA_WEB_PAGE.
export function pageFolder(root) {
  const page = process.env.VELMORA_WEB_PAGE || join(root, 'build', 'web');
  if (!existsSync(join(page, 'index.html'))) throw new Error(`the page ${page}/index.html is not there`);
  return page;
}

// The program's script damaged in the middle: what a broken download or a
// bad build leaves.
function damage(file) {
  const text = readFileSync(file);
  writeFileSync(file, Buffer.concat([text.subarray(0, text.length >> 1), Buffer.from('\n}}}@@@ damaged\n')]));
}

const hasModuleFile = (dir) => existsSync(join(dir, 'velmora.wasm'));

// How a page can fail to start: what is done to a copy of the page, what
// its server does, or what its browser is given; `when`: only for a page
// so built.
export const FAILURES = {
  // velmora.js is not there (a 404).
  'missing-script': { change: (dir) => rmSync(join(dir, 'velmora.js')) },
  // The module beside the program's script is not there.
  'missing-module': { when: hasModuleFile, change: (dir) => rmSync(join(dir, 'velmora.wasm')) },
  // The module is damaged: its file, or the program's one script cut short.
  'bad-module': { change: (dir) => (hasModuleFile(dir)
    ? writeFileSync(join(dir, 'velmora.wasm'), Buffer.from('not a module'))
    : damage(join(dir, 'velmora.js'))) },
  // The page's own scripts beside the program are not there.
  'missing-page-scripts': { change: (dir) => rmSync(join(dir, 'velmora-page.js')) },
  // The server drops the connection for velmora.js.
  network: { drop: ['/velmora.js'] },
  // The browser runs no WebAssembly.
  'no-webassembly': { script: () => { delete window.WebAssembly; } },
};

// run: the runner's; engine: { name, launch(scale, profile) -> browser,
// Program (with static open(browser, url, options)), scales: the device pixel
// ratios it can give, each a browser launched at it (any, in one browser,
// when absent), prepare(from, to): a copy of a page made ready for the
// engine (its prelude) }.
export async function openPageDriver(run, engine) {
  const page = pageFolder(run.root);
  const prepare = engine.prepare || ((from, to) => (cpSync(from, to, { recursive: true }), to));
  const folder = engine.prepare ? prepare(page, join(run.work, 'page')) : page;
  const server = await serve(folder);
  const browsers = new Map();
  const extra = [];
  // One browser takes every ratio, but where the engine fixes it at launch (scales).
  const browserAt = async (scale) => {
    const key = engine.scales ? scale : 'any';
    if (!browsers.has(key)) browsers.set(key, engine.launch(scale, join(run.work, `profile-${key}`)));
    return browsers.get(key);
  };
  const copy = (name) => {
    const dir = join(run.work, `page-${name}`);
    rmSync(dir, { recursive: true, force: true });
    return prepare(page, dir);
  };
  return {
    pageFolder: page,
    async start({ density = 96, launch: request = 'normal', windowManager = true, depth = 24, dpiSetting, open = 'served', screen, phone = false } = {}) {
      if (request !== 'normal') throw new Missing('start option launch');
      if (!windowManager) throw new Missing('start option windowManager');
      if (depth !== 24) throw new Missing('start option depth');
      if (dpiSetting !== undefined) throw new Missing('start option dpiSetting');
      const scale = density / 96;
      if (engine.scales && !engine.scales.includes(scale)) throw new Missing(`start option density ${Math.round(scale * 96)}`);
      let url = server.url, from = folder;
      if (open === 'disk') url = pathToFileURL(join(from = copy('disk'), 'index.html')).href;
      else if (open !== 'served') throw new Missing(`start option open ${open}`);
      const b = await browserAt(scale);
      if ('preludeFolder' in b) b.preludeFolder = from;
      const p = await engine.Program.open(b, url, { density: scale * 96, screen, phone });
      try {
        await p.up(15000);
      } catch (e) {
        await p.end();
        throw e;
      }
      return p;
    },
    startFailures: Object.keys(FAILURES).filter((k) => !FAILURES[k].when || FAILURES[k].when(page)),
    async startFailing(way) {
      const f = FAILURES[way];
      if (!f) throw new Missing(`start failure ${way}`);
      const dir = copy(way);
      if (f.change) f.change(dir);
      const own = await serve(dir, { drop: f.drop });
      extra.push(own);
      const b = await browserAt(1);
      if ('preludeFolder' in b) b.preludeFolder = dir;
      const p = await engine.Program.open(b, own.url, { scripts: f.script ? [f.script] : [] });
      let status;
      await waitFor(async () => (status = await p.exitStatus()) !== undefined, 8000);
      const message = (await p.read('ended').catch(() => '')).trim();
      await p.end();
      return { status, message };
    },
    async close() {
      for (const b of browsers.values()) await (await b).close().catch(() => {});
      await server.close();
      for (const s of extra) await s.close();
    },
  };
}
