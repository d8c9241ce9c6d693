// The web page's snowfall benchmark, in Debian's Chromium: on one maximized
// form of the class library on the web backend, the time a tick takes to
// paint its dots the per-pixel way (the canvas's size read from the page
// twice a dot, one fillRect a dot) against the program's canvas (a real tick
// as the page delivers it: the tick's loop, then the backend's one
// putImageData), from the same seeds, both waiting until the canvas holds
// the pixels; that both painted the same pixels; the memory; and the idle
// show of the real page. Usage: node bench.js WEB-FOLDER PROFILE [--max-dots N]
import { launch, VIEWPORT } from '../../tests/e2e/web/browser.js';
import { serve } from '../../tests/e2e/web/server.js';
import { idleShow, referenceShow } from './idle.js';
import { helpers } from './helpers.js';

const [folder, profile, ...rest] = process.argv.slice(2);
const maxAt = rest.indexOf('--max-dots');
const maxDots = maxAt >= 0 ? Number(rest[maxAt + 1]) : 1e7;
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

const server = await serve(folder, { isolated: true });
const browser = await launch(profile);
let status = 0;
try {
  const page = (await browser.pages())[0] || (await browser.newPage());
  await page.setViewport(VIEWPORT);
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  await page.goto(`${server.url}bench/web/bench.html`, { waitUntil: 'load' });
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module._bench_client_width && Module._bench_client_width() > 200 && document.querySelector('canvas.pixels'), { timeout: 20000 });
  await page.evaluate(helpers);
  const [cw, ch, fw, fh] = await page.evaluate(() => bench.size());
  console.log(`${await browser.version()}; the page cross-origin isolated (fine clock): ${await page.evaluate(() => bench.isolated())}`);
  console.log(`form: maximized over the page, client area ${fw} x ${fh}; its canvas ${cw} x ${ch}`);
  if (cw !== fw || ch !== fh) {
    console.log('FAIL: the form and its canvas disagree on the client size');
    process.exit(1);
  }
  const cdp = await page.createCDPSession();

  // Memory: the program's heap at the stored size and maximized, against one
  // RGBA buffer of the client area; then across a 10,000,000-dot tick.
  {
    const m0 = await page.evaluate(() => bench.memory());
    const js0 = await cdp.send('Runtime.getHeapUsage');
    await page.evaluate(() => bench.canvasTicks(1, 1e7, 1));
    const m1 = await page.evaluate(() => bench.memory());
    const js1 = await cdp.send('Runtime.getHeapUsage');
    const buffer = fw * fh * 4, stored = 161 * 116 * 4;
    console.log(`memory: one RGBA buffer of the client area is ${buffer} bytes; the program's heap in use: ${m0.stored} bytes at the stored size (its buffer ${stored}), ${m0.inUse} maximized (${m0.inUse - m0.stored >= 0 ? '+' : ''}${m0.inUse - m0.stored}, the buffers' difference ${buffer - stored}), so ${m0.inUse - buffer} beside the buffer`);
    console.log(`  a 10,000,000-dot tick: heap in use ${m1.inUse - m0.inUse >= 0 ? '+' : ''}${m1.inUse - m0.inUse} bytes, the wasm memory ${m0.size} then ${m1.size} bytes, the page's JS heap ${js0.usedSize} then ${js1.usedSize} bytes`);
  }
  // The engine first runs code through its baseline compiler and swaps in the
  // optimized code for the next call, never inside a running loop: the first
  // call and a later one differ.
  const floor = [];
  for (let i = 0; i < 3; ++i) floor.push(await page.evaluate(([w, h]) => Module._bench_random_floor(w, h), [fw, fh]));
  console.log(`the two random numbers of a dot alone: ${floor[0].toFixed(1)} ns in the first call, ${floor[2].toFixed(1)} ns in the third`);

  const counts = [1, 10, 100, 1000, 10000, 100000, 1000000, 10000000].filter((c) => c <= maxDots);
  console.log(`\n${'dots'.padStart(10)}  ${'per-pixel ns/dot'.padStart(16)}  ${'canvas ns/dot'.padStart(14)}  ${'ratio'.padStart(8)}  ${'canvas ms/tick'.padStart(14)}  ${'of it the loop'.padStart(14)}  same pixels  repetitions (per-pixel, canvas) x ticks`);
  let allSame = true;
  for (const count of counts) {
    const seed = 0x5eed0000;
    const c = await page.evaluate((s, n) => bench.compare(s, n), seed, count);
    const same = c.differ === 0 && c.white > 0 && c.other === 0 && c.ticked === 1;
    allSame &&= same;
    const canvasReps = count >= 1e6 ? 5 : count >= 1e4 ? 7 : 51;
    const perPixelReps = count >= 1e7 ? 1 : count >= 1e6 ? 3 : canvasReps;
    // Small ticks are timed in runs of k, so that each time spans 10,000 dots.
    const k = Math.max(1, Math.ceil(10000 / count));
    const per = [], can = [], loop = [];
    for (let rep = 0; rep < Math.max(canvasReps, perPixelReps); ++rep) {
      if (rep < perPixelReps) per.push(await page.evaluate((s, n, k) => bench.perPixelTicks(s, n, k), seed + rep * 100, count, k));
      if (rep < canvasReps) {
        can.push(await page.evaluate((s, n, k) => bench.canvasTicks(s, n, k), seed + rep * 100, count, k));
        loop.push(await page.evaluate((s, n, k) => bench.loopTicks(s, n, k), seed + rep * 100, count, k));
      }
    }
    const p = (median(per) / (count * k)) * 1e6, q = (median(can) / (count * k)) * 1e6;
    console.log(`${String(count).padStart(10)}  ${p.toFixed(1).padStart(16)}  ${q.toFixed(1).padStart(14)}  ${(p / q).toFixed(2).padStart(7)}x  ${(median(can) / k).toFixed(3).padStart(14)}  ${(median(loop) / k).toFixed(3).padStart(14)}  ${(same ? 'yes' : 'NO').padStart(11)}  ${perPixelReps}, ${canvasReps} x ${k}` +
      (same ? '' : `  (${c.differ} pixels differ, ${c.white} white, ${c.other} neither, ${c.ticked} ticks)`));
  }
  console.log(`\nboth ways painted the same pixels at every count: ${allSame ? 'yes' : 'no'}`);
  // A show's first tick: its batch lists its first pixels through the
  // platform before the canvas sets the rest inline, and a loop that started
  // on that path stays on the slower code for the whole tick.
  if (maxDots >= 1e6) {
    const first = [], firstLoop = [];
    for (let rep = 0; rep < 5; ++rep) {
      first.push(await page.evaluate((s) => bench.canvasTicks(s, 1e6, 1, true), 0x5eed0000 + rep * 100));
      firstLoop.push(await page.evaluate((s) => bench.loopTicks(s, 1e6, 1, true), 0x5eed0000 + rep * 100));
    }
    console.log(`a show's first 1,000,000-dot tick (straight after the canvas was painted black): ${median(first).toFixed(3)} ms, of it the loop ${median(firstLoop).toFixed(3)} ms`);
  }
  if (!allSame) status = 1;
} finally {
  await browser.close().catch(() => {});
  await server.close();
}

const idle = await idleShow(folder, `${profile}-idle`);
console.log(`\n${idle.lines.join('\n')}`);
console.log(`  for comparison, what the browser spends on pages of a few lines of script with a canvas of the same size (the page's own renderer and GPU processes, and its main thread):`);
console.log((await referenceShow(`${profile}-reference`)).join('\n'));
if (!idle.ok) {
  console.log('FAIL idle show: no dots came, or no renderer was found');
  status = 1;
}
process.exit(status);
