// The snowfall benchmark in each browser engine (chromium, firefox, webkit),
// one table an engine: on one maximized form of the class library on the web
// backend, a tick painted the per-pixel way (one fillRect a dot) against the
// program's canvas, from the same seeds, both waiting until the canvas holds
// the pixels, and whether both painted the same pixels; the 10^6-dot tick
// against what the generator alone costs in that engine; the 10^6-dot tick
// at a device pixel ratio of 2, in device pixels; and the idle show of the
// real page (10 dots every 100 ms) against a control page (one pixel a tick
// on a canvas of the same size), each the processor time of the browser's
// whole process tree, in turn in the same run, the median of a few rounds
// each. Prints figures; asserts no timing.
// Usage: node engines.js WEB-FOLDER WORK-FOLDER [ENGINE...] [--max-dots N] [--idle-seconds N] [--idle-rounds N]
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { ENGINES, launchEngine } from '../../tests/e2e/drivers/web/engines.js';
import { serve } from '../../tests/e2e/web/server.js';
import { helpers } from './helpers.js';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  if (i < 0) return fallback;
  const v = Number(args[i + 1]);
  args.splice(i, 2);
  return v;
};
const maxDots = option('--max-dots', 1e6);
const idleSeconds = option('--idle-seconds', 10);
// The idle show and its control page in turn, this many times each. One 10 s
// reading of either moved by a fifth from one to the next on a quiet machine
// (Firefox's show 6.3 to 11.4 % of a core, its control 6.1 to 8.0).
const idleRounds = Math.max(1, option('--idle-rounds', 3));
const [folder, work, ...asked] = args;
const engines = asked.length ? asked : ENGINES;
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const VIEWPORT = { width: 1280, height: 1024 };

// Every process below pid, pid included: utime + stime in seconds.
function treeSeconds(pid) {
  const children = new Map();
  const stat = new Map();
  for (const d of readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const text = readFileSync(`/proc/${d}/stat`, 'utf8');
      const f = text.slice(text.lastIndexOf(')') + 2).split(' ');
      const parent = Number(f[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(d));
      stat.set(Number(d), (Number(f[11]) + Number(f[12])) / 100);
    } catch { /* it has ended */ }
  }
  let sum = 0;
  const walk = (p) => {
    sum += stat.get(p) || 0;
    for (const c of children.get(p) || []) walk(c);
  };
  walk(pid);
  return sum;
}

// The process the engine's whole tree hangs from.
const rootPid = (browser) => (browser.process ? browser.process().pid : browser.driver.pid);

async function openPage(browser, url, ratio) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: Math.round(VIEWPORT.width / ratio), height: Math.round(VIEWPORT.height / ratio), deviceScaleFactor: ratio });
  await page.goto(url);
  return { context, page };
}

async function waitFor(page, fn, ms) {
  const end = performance.now() + ms;
  while (performance.now() < end) {
    if (await page.evaluate(fn).catch(() => false)) return true;
    await pause(50);
  }
  return false;
}

async function benchPage(browser, url, ratio) {
  const { context, page } = await openPage(browser, url, ratio);
  const ready = await waitFor(page, () => typeof Module !== 'undefined' && !!Module._bench_client_width &&
    Module._bench_client_width() > 200 && !!document.querySelector('canvas.pixels'), 20000);
  if (!ready) throw new Error('the benchmark page did not come up');
  await page.evaluate(helpers);
  return { context, page };
}

// Runs both ways at each count of the table for about as long as the table
// itself, before it: an engine runs a page's wasm and script first as it
// compiled them at load, and compiles a function again, to faster code, only
// once it has run hot. A show runs the tick's code for minutes, so the table
// is of code that has run hot, for both ways alike. In a page just loaded,
// five 1,000-dot ticks' loops took 30 to 900 us each in Chromium and 76 to
// 140 in Firefox; after these 2.4 s, 20 to 52 and 20 to 40.
async function warmUp(page) {
  // At most 20,000 dots' worth of ticks a way and count, or half a second of them.
  await page.evaluate(() => {
    for (const count of [1, 10, 100, 1000, 10000]) {
      for (const way of [bench.perPixelTicks, bench.canvasTicks]) {
        const end = performance.now() + 500;
        for (let done = 0; done < 20000 && performance.now() < end; done += 20 * count) way(11, count, 20);
      }
    }
    bench.canvasTicks(11, 1e6, 20);
  });
}

async function ticksTable(browser, url, lines) {
  const { context, page } = await benchPage(browser, url, 1);
  let allSame = true, at1e6 = null;
  try {
    const [cw, ch] = await page.evaluate(() => bench.size());
    lines.push(`  canvas ${cw} x ${ch} at a ratio of 1; the page cross-origin isolated (fine clock): ${await page.evaluate(() => crossOriginIsolated)}`);
    const floor = [];
    for (let i = 0; i < 3; ++i) floor.push(await page.evaluate((w, h) => Module._bench_random_floor(w, h), cw, ch));
    const generator = floor[2];
    await warmUp(page);
    lines.push(`  the generator alone at the start (two random numbers a dot): ${generator.toFixed(2)} ns a dot (${floor[0].toFixed(2)} in its first call)`);
    lines.push(`  ${'dots'.padStart(9)}  ${'per-pixel ns/dot'.padStart(16)}  ${'canvas ns/dot'.padStart(13)}  ${'ratio'.padStart(8)}  ${'canvas ms/tick'.padStart(14)}  same pixels`);
    // 1,300: just past where the page gives up putting each dot for one put around them.
    for (const count of [1, 10, 100, 1000, 1300, 10000, 100000, 1000000, 10000000].filter((c) => c <= maxDots)) {
      const seed = 0x5eed0000;
      const c = await page.evaluate((s, n) => bench.compare(s, n), seed, count);
      const same = c.differ === 0 && c.white > 0 && c.other === 0 && c.ticked === 1;
      allSame &&= same;
      const reps = count >= 1e6 ? 5 : count >= 1e4 ? 7 : 21;
      const perReps = count >= 1e6 ? 3 : reps;
      // Ticks a timing: as many as make about 20 ms, at most 10^4 dots' worth.
      // A tick's fixed cost differs by engine (WebKit waits about 0.5 ms for
      // the canvas to hold its pixels; 10^4 ticks of one dot a timing would
      // run for minutes there).
      const one = await page.evaluate((s, n) => bench.canvasTicks(s, n, 5), seed, count) / 5;
      const k = Math.max(1, Math.min(Math.ceil(10000 / count), Math.ceil(20 / Math.max(one, 0.001))));
      const per = [], can = [], own = [];
      for (let rep = 0; rep < reps; ++rep) {
        if (rep < perReps) per.push(await page.evaluate((s, n, kk) => bench.perPixelTicks(s, n, kk), seed + rep * 100, count, k));
        can.push(await page.evaluate((s, n, kk) => bench.canvasTicks(s, n, kk), seed + rep * 100, count, k));
        // The generator beside each 10^6-dot timing, in ms for 10^6 dots: the
        // same engine ran a page up to 1.7x as fast as the page before, so one
        // reading at the start could be set against ticks of another speed.
        if (count === 1e6) own.push(await page.evaluate((w, h) => Module._bench_random_floor(w, h), cw, ch));
      }
      const p = (median(per) / (count * k)) * 1e6, q = (median(can) / (count * k)) * 1e6;
      if (count === 1e6) at1e6 = { ms: median(can), ratio: p / q, generator: median(own) };
      lines.push(`  ${String(count).padStart(9)}  ${p.toFixed(1).padStart(16)}  ${q.toFixed(1).padStart(13)}  ${(p / q).toFixed(2).padStart(7)}x  ${(median(can) / k).toFixed(3).padStart(14)}  ${same ? 'yes' : `NO (${c.differ} differ, ${c.white} white, ${c.other} neither)`}`);
    }
    if (at1e6) {
      lines.push(`  a 10^6-dot tick: ${at1e6.ms.toFixed(2)} ms, ${at1e6.ratio.toFixed(0)}x the per-pixel way; the generator alone, timed beside each of its ticks, ` +
        `${at1e6.generator.toFixed(2)} ms, so ${(at1e6.ms / at1e6.generator).toFixed(2)}x of it`);
    }
    lines.push(`  both ways painted the same pixels at every count: ${allSame ? 'yes' : 'no'}`);
  } finally {
    await context.close().catch(() => {});
  }
  return allSame;
}

async function ratioTwo(browser, url, lines) {
  const { context, page } = await benchPage(browser, url, 2);
  try {
    const [cw, ch, fw, fh] = await page.evaluate(() => bench.size());
    const c = await page.evaluate((s, n) => bench.compare(s, n), 0x5eed0000, 1e6);
    const can = [];
    for (let rep = 0; rep < 5; ++rep) can.push(await page.evaluate((s) => bench.canvasTicks(s, 1e6, 1), 0x5eed0000 + rep * 100));
    lines.push(`  at a device pixel ratio of 2: canvas ${cw} x ${ch} (client area ${fw} x ${fh}), a 10^6-dot tick ${median(can).toFixed(2)} ms; ` +
      `${c.white} white pixels of 10^6 dots, ${c.other} neither black nor white, the same as the per-pixel way: ${c.differ === 0 ? 'yes' : `no (${c.differ} differ)`}`);
  } finally {
    await context.close().catch(() => {});
  }
}

// The processor time of the browser's whole tree while page runs for seconds, % of one core.
async function share(browser, seconds) {
  const pid = rootPid(browser);
  const a = treeSeconds(pid), t0 = performance.now();
  await pause(seconds * 1000);
  const wall = (performance.now() - t0) / 1000;
  return ((treeSeconds(pid) - a) / wall) * 100;
}

// How long a page runs before its processor time is read: the engines go on
// compiling the program's wasm to faster code in the background for the first
// few seconds (Firefox's first 10 s of the show measured 1.4x the control
// page, the next 10 s 1.0 to 1.2x), and the idle show is what follows.
const SETTLE_MS = 6000;

// The real page: a show of 10 dots every 100 ms, no beep, started by trusted clicks and keys.
async function idleShow(browser, url, seconds) {
  const { context, page } = await openPage(browser, url, 1);
  try {
    await waitFor(page, () => document.querySelectorAll('section.window .client input').length === 3, 15000);
    await pause(300);
    // The stored places of the entries and of Button1 in the client area at 196,137.
    for (const [left, top, text] of [[8, 8, '100'], [8, 32, '10'], [8, 56, '0']]) {
      await page.mouse.click(196 + left + 40, 137 + top + 10);
      await page.keyboard.type(text);
    }
    await page.mouse.click(196 + 80 + 36, 137 + 80 + 12);
    await page.mouse.move(1000, 800);
    await pause(SETTLE_MS);
    const size = await page.evaluate(() => { const c = document.querySelector('canvas.pixels'); return [c.width, c.height]; });
    return { share: await share(browser, seconds), canvas: size.join(' x '), size };
  } finally {
    await context.close().catch(() => {});
  }
}

// The control page: one pixel a tick on a canvas of the show's size, under a bar as high as its title bar.
async function controlShow(browser, base, seconds, [width, height]) {
  const { context, page } = await openPage(browser, `${base}bench/web/control.html?${width}x${height}`, 1);
  try {
    await pause(SETTLE_MS);
    return await share(browser, seconds);
  } finally {
    await context.close().catch(() => {});
  }
}

// The control page, written beside the benchmark's own page.
const TITLE_BAR = 19;
writeFileSync(join(folder, 'bench', 'web', 'control.html'), `<!DOCTYPE html>
<body style="margin:0;background:#000;overflow:hidden">
<div style="height:${TITLE_BAR}px;background:#0a246a"></div>
<canvas width="${VIEWPORT.width}" height="${VIEWPORT.height - TITLE_BAR}" style="display:block"></canvas>
<script>
  // The size of the show's canvas, as ?WxH.
  const canvas = document.querySelector('canvas');
  const [w, h] = location.search.slice(1).split('x').map(Number);
  if (w > 0 && h > 0) canvas.width = w, canvas.height = h;
  const W = canvas.width, H = canvas.height;
  const c = canvas.getContext('2d', { alpha: false });
  c.fillStyle = '#000'; c.fillRect(0, 0, W, H);
  c.fillStyle = '#fff';
  setInterval(() => c.fillRect(Math.random() * W | 0, Math.random() * H | 0, 1, 1), 100);
</script>
</body>
`);

const server = await serve(folder, { isolated: true });
let status = 0;
for (const engine of engines) {
  // Each line as soon as it is measured.
  const lines = { push: (l) => console.log(l) };
  lines.push(`\n== ${engine}`);
  let browser;
  try {
    browser = await launchEngine(engine, join(work, `profile-${engine}`));
    lines.push(`  ${await browser.version()}`);
    if (!(await ticksTable(browser, `${server.url}bench/web/bench.html`, lines))) status = 1;
    let two = browser;
    if (engine === 'webkit') {
      // WebKitGTK takes its ratio at launch.
      two = await launchEngine(engine, join(work, `profile-${engine}-2`), { scale: 2 });
    }
    try {
      await ratioTwo(two, `${server.url}bench/web/bench.html`, lines);
    } finally {
      if (two !== browser) await two.close().catch(() => {});
    }
    const shows = [], controls = [];
    let canvas = '';
    for (let round = 0; round < idleRounds; ++round) {
      const show = await idleShow(browser, server.url, idleSeconds);
      canvas = show.canvas;
      shows.push(show.share);
      controls.push(await controlShow(browser, server.url, idleSeconds, show.size));
    }
    const list = (v) => v.map((x) => x.toFixed(2)).join(', ');
    lines.push(`  idle show (10 dots every 100 ms, canvas ${canvas}, ${idleRounds} x ${idleSeconds} s, each in turn with the control page): ` +
      `the browser's processes ${list(shows)} % of one core, median ${median(shows).toFixed(2)}; ` +
      `the control page (one pixel a tick, the same canvas): ${list(controls)} %, median ${median(controls).toFixed(2)}; ` +
      `so ${(median(shows) / median(controls)).toFixed(2)}x the control`);
  } catch (e) {
    lines.push(`  FAIL ${engine}: ${e && e.message}`);
    status = 1;
  } finally {
    if (browser) await browser.close().catch(() => {});
  }
}
await server.close();
process.exit(status);
