// Runs the conformance suite against the web backend in one browser engine
// (chromium, firefox or webkit; see tests/e2e/drivers/web/engines.js):
// serves the built suite (conformance.html beside conformance_web.js) on
// 127.0.0.1, gives the page the driver's trusted input and screen reads
// (page.mouse, page.keyboard, page.screenshot), and prints GoogleTest's
// output; the exit status says whether every case passed.
// Usage: node run.cjs ENGINE BUILD-FOLDER WORK-FOLDER [GTEST-FILTER]
'use strict';
const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');
const {pathToFileURL} = require('node:url');

const [engine, folder, work, filter] = process.argv.slice(2);
const engines = path.resolve(__dirname, '../../e2e/drivers/web/engines.js');
const webdriver = path.resolve(__dirname, '../../e2e/drivers/web/webdriver.js');
const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.css': 'text/css', '.png': 'image/png'};

// Serves root; with a prelude (WebKit: see webdriver.js), prelude.js comes
// from its own folder and every page loads it first.
function serve(root, prelude) {
  const server = http.createServer((req, res) => {
    const file = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const name = prelude && file === '/' + prelude.name ? path.join(prelude.folder, prelude.name)
                                                       : path.normalize(path.join(root, file));
    if (!name.startsWith(path.resolve(root)) && !(prelude && name.startsWith(prelude.folder))) return res.writeHead(403).end();
    fs.readFile(name, (err, body) => {
      if (err) return res.writeHead(404).end();
      res.writeHead(200, {'Content-Type': types[path.extname(name)] || 'application/octet-stream', 'Cache-Control': 'no-store'});
      res.end(prelude && name.endsWith('.html') ? prelude.inject(body.toString('utf8')) : body);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

(async () => {
  const {launchEngine} = await import(pathToFileURL(engines).href);
  const {injectPrelude, PRELUDE} = await import(pathToFileURL(webdriver).href);
  fs.mkdirSync(work, {recursive: true});
  const browser = await launchEngine(engine, path.join(work, 'profile'));
  // Where WebKit's pages load the scripts that run before their own.
  const prelude = 'preludeFolder' in browser ? {folder: path.resolve(work), name: PRELUDE, inject: injectPrelude} : null;
  if (prelude) browser.preludeFolder = prelude.folder;
  const server = await serve(path.resolve(folder), prelude);
  let failed = true;
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1280, height: 1005, deviceScaleFactor: 1});
    let other = null;
    await page.exposeFunction('conformanceMouse', (x, y) => page.mouse.click(x, y));
    await page.exposeFunction('conformanceKey', async (key, character) => {
      if (key === 'ShiftTab') {
        await page.keyboard.down('Shift');
        await page.keyboard.press('Tab');
        await page.keyboard.up('Shift');
      } else if (key === 'Character') {
        await page.keyboard.type(character);
      } else {
        // The space bar by its character: every engine's key table knows it.
        await page.keyboard.press(key === 'Space' ? ' ' : key);
      }
    });
    // Another window of the desktop: a page of the runner's own in front.
    await page.exposeFunction('conformanceSwitchAway', async () => {
      if (!other) other = await page.browserContext().newPage();
      await other.bringToFront();
    });
    await page.exposeFunction('conformanceSwitchBack', async (x, y) => {
      await page.bringToFront();
      if (x >= 0) await page.mouse.click(x, y);
    });
    await page.exposeFunction('conformanceCapture', async (x, y, w, h) =>
      page.screenshot({encoding: 'base64', clip: {x, y, width: w, height: h}}));

    const done = new Promise((resolve) => {
      page.on('console', (m) => {
        const line = m.text();
        process.stdout.write(line + '\n');
        if (/^\[  PASSED  \] \d+ tests?\./.test(line)) failed = false;
        if (/^\[  FAILED  \] /.test(line) || /FAILED TESTS?$/.test(line)) failed = true;
        // GoogleTest's last words: the summary, and the failures after it.
        if (/^\[  PASSED  \] /.test(line)) setTimeout(resolve, 500);
      });
      page.on('pageerror', (e) => {
        process.stdout.write('page error: ' + e.message + '\n');
        resolve();
      });
    });
    const query = filter ? '?' + encodeURIComponent(filter) : '';
    await page.goto(`http://127.0.0.1:${server.address().port}/conformance.html${query}`);
    await done;
  } finally {
    await browser.close();
    server.close();
  }
  process.exit(failed ? 1 : 0);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
