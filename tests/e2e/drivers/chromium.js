// The page in Debian's Chromium, headless, through puppeteer-core: the built
// page (build/web, or VELMORA_WEB_PAGE) served on 127.0.0.1, each program in a
// browser context of its own. See drivers/web/program.js for the primitives.
import { cpSync, existsSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

import { launch } from '../web/browser.js';
import { serve } from '../web/server.js';
import { Missing, waitFor } from '../lib/check.js';
import { WebProgram } from './web/program.js';

export const name = 'chromium';

// How a page can fail to start: what is done to a copy of the page.
const FAILURES = {
  'missing-script': (dir) => rmSync(join(dir, 'velmora.js')),
  'missing-module': (dir) => rmSync(join(dir, 'velmora.wasm')),
  'bad-module': (dir) => writeFileSync(join(dir, 'velmora.wasm'), Buffer.from('not a module')),
  'file-url': null,
};

export async function open(run) {
  const page = process.env.VELMORA_WEB_PAGE || join(run.root, 'build', 'web');
  if (!existsSync(join(page, 'index.html'))) throw new Error(`the page ${page}/index.html is not there`);
  const server = await serve(page);
  const browser = await launch(join(run.work, 'profile'));
  const extra = [];
  return {
    async start({ density = 96, launch: request = 'normal', windowManager = true, depth = 24, dpiSetting } = {}) {
      if (request !== 'normal') throw new Missing('start option launch');
      if (!windowManager) throw new Missing('start option windowManager');
      if (depth !== 24) throw new Missing('start option depth');
      if (dpiSetting !== undefined) throw new Missing('start option dpiSetting');
      const p = await WebProgram.open(browser, server.url, { density });
      try {
        await p.up(15000);
      } catch (e) {
        await p.end();
        throw e;
      }
      return p;
    },
    startFailures: Object.keys(FAILURES),
    async startFailing(way) {
      if (!(way in FAILURES)) throw new Missing(`start failure ${way}`);
      let url = server.url;
      const dir = join(run.work, `page-${way}`);
      rmSync(dir, { recursive: true, force: true });
      cpSync(page, dir, { recursive: true });
      let own = null;
      if (FAILURES[way]) {
        FAILURES[way](dir);
        own = await serve(dir);
        extra.push(own);
        url = own.url;
      } else {
        url = pathToFileURL(join(dir, 'index.html')).href;
      }
      const p = await WebProgram.open(browser, url);
      let status;
      await waitFor(async () => (status = await p.exitStatus()) !== undefined, 8000);
      const message = (await p.read('ended').catch(() => '')).trim();
      await p.end();
      return { status, message };
    },
    async close() {
      await browser.close().catch(() => {});
      await server.close();
      for (const s of extra) await s.close();
    },
  };
}
