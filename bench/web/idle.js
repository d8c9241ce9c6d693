// The idle show's processor time: the real page (build/web) in Debian's
// Chromium, a show of 10 dots every 100 ms and no beep started with trusted
// clicks, and for ten seconds the processor time of the page's renderer
// process, from /proc (with its busy threads) and from the browser's own process list.
import { readdirSync, readFileSync } from 'node:fs';

import { launch, VIEWPORT } from '../../tests/e2e/web/browser.js';
import { serve } from '../../tests/e2e/web/server.js';

const CLIENT = { x: 196, y: 137 };
const entries = [['Edit1', 8, 8, '100'], ['Edit2', 8, 32, '10'], ['Edit3', 8, 56, '0']];

// utime + stime of a process, in seconds.
function procSeconds(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /, '').split(' ');
  return (Number(stat[11]) + Number(stat[12])) / 100;
}

// Each thread's utime + stime in seconds, summed by the thread's name.
export function threadSeconds(pid) {
  const out = {};
  for (const t of readdirSync(`/proc/${pid}/task`)) {
    try {
      const text = readFileSync(`/proc/${pid}/task/${t}/stat`, 'utf8');
      const name = text.slice(text.indexOf('(') + 1, text.lastIndexOf(')'));
      const f = text.slice(text.lastIndexOf(')') + 2).split(' ');
      out[name] = (out[name] || 0) + (Number(f[11]) + Number(f[12])) / 100;
    } catch { /* the thread has ended */ }
  }
  return out;
}

// The threads of a process busy between two readings, as "name n.nn %".
export function busyThreads(before, after, wall) {
  return Object.entries(after).map(([k, v]) => [k, v - (before[k] || 0)]).filter(([, v]) => v > 0)
    .sort((a, b) => b[1] - a[1]).map(([k, v]) => `${k} ${((v / wall) * 100).toFixed(2)} %`).join(', ');
}

async function processes(cdp) {
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  return processInfo;
}

export async function idleShow(folder, profile, seconds = 10) {
  const server = await serve(folder);
  const browser = await launch(profile);
  try {
    const page = (await browser.pages())[0] || (await browser.newPage());
    await page.setViewport(VIEWPORT);
    await page.goto(server.url, { waitUntil: 'load' });
    await new Promise((r) => setTimeout(r, 500));
    const cdp = await browser.target().createCDPSession();
    // The page at rest first, in its setup state: what the browser spends with nothing to do.
    const rest0 = await processes(cdp);
    await new Promise((r) => setTimeout(r, 5000));
    const rest1 = await processes(cdp);
    for (const [, left, top, text] of entries) {
      await page.mouse.click(CLIENT.x + left + 40, CLIENT.y + top + 10);
      await page.keyboard.type(text);
    }
    await page.mouse.click(CLIENT.x + 80 + 36, CLIENT.y + 80 + 12);
    await page.mouse.move(1000, 800);
    await new Promise((r) => setTimeout(r, 1500));
    const pageCdp = await page.createCDPSession();
    await pageCdp.send('Performance.enable');
    const renderers = (await processes(cdp)).filter((p) => p.type === 'renderer');
    const metric = async () => {
      const { metrics } = await pageCdp.send('Performance.getMetrics');
      return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
    };
    const white = () => page.evaluate(() => {
      let n = 0;
      for (const c of document.querySelectorAll('canvas')) {
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        for (let i = 0; i < d.length; i += 4) n += d[i] === 255 && d[i + 1] === 255 && d[i + 2] === 255;
      }
      return n;
    });
    const w0 = await white();
    const proc0 = renderers.map((r) => procSeconds(r.id));
    const threads0 = renderers.map((r) => threadSeconds(r.id));
    const list0 = await processes(cdp);
    const m0 = await metric();
    const t0 = performance.now();
    await new Promise((r) => setTimeout(r, seconds * 1000));
    const t1 = performance.now();
    const m1 = await metric();
    const list1 = await processes(cdp);
    const proc1 = renderers.map((r) => procSeconds(r.id));
    const threads1 = renderers.map((r) => threadSeconds(r.id));
    const w1 = await white();
    const wall = (t1 - t0) / 1000;
    const cpu = (list, type) => list.filter((p) => p.type === type).reduce((s, p) => s + p.cpuTime, 0);
    const lines = [];
    lines.push(`idle show (10 dots every 100 ms, no beep, ${wall.toFixed(1)} s; canvas ${await page.evaluate(() => { const c = document.querySelector('canvas.pixels'); return c.width + ' x ' + c.height; })}; white pixels on the page's canvas ${w0}, then ${w1}):`);
    renderers.forEach((r, i) => {
      const busy = busyThreads(threads0[i], threads1[i], wall);
      lines.push(`  renderer PID ${r.id} from /proc: ${(((proc1[i] - proc0[i]) / wall) * 100).toFixed(2)} % of one core (${(proc1[i] - proc0[i]).toFixed(2)} s)${busy ? `; its threads: ${busy}` : ''}`);
    });
    for (const type of ['renderer', 'GPU', 'browser']) {
      const d = cpu(list1, type) - cpu(list0, type), r = cpu(rest1, type) - cpu(rest0, type);
      lines.push(`  ${type} processes from the browser's process list: ${((d / wall) * 100).toFixed(2)} % of one core (at rest before the start: ${((r / 5) * 100).toFixed(2)} %)`);
    }
    lines.push(`  the page's main thread (Performance domain): tasks ${(((m1.TaskDuration - m0.TaskDuration) / wall) * 100).toFixed(2)} %, script ${(((m1.ScriptDuration - m0.ScriptDuration) / wall) * 100).toFixed(2)} %, its process ${(((m1.ProcessTime - m0.ProcessTime) / wall) * 100).toFixed(2)} % of one core`);
    const rendererShare = renderers.length ? ((proc1[0] - proc0[0]) / wall) * 100 : NaN;
    return { lines, ok: w1 > w0 && renderers.length > 0, rendererShare };
  } finally {
    await browser.close().catch(() => {});
    await server.close();
  }
}

// Control pages of ten lines of page script, each for ten seconds under a
// bar of the same height, on a canvas of the same size: what the browser
// itself spends, whatever the page does. DRAW is what a tick of 100 ms does.
const controls = {
  // The timer alone, the canvas never changes.
  'a timer of 100 ms that draws nothing': '',
  // The same show: ten dots a tick, one fillRect each.
  'the same show, one fillRect a dot': 'for (let i = 0; i < 10; ++i) c.fillRect(Math.random() * W | 0, Math.random() * H | 0, 1, 1);',
  // One pixel a tick: the least change a canvas can show.
  'one fillRect of one pixel a tick': 'c.fillRect(Math.random() * W | 0, Math.random() * H | 0, 1, 1);',
  // The same on a canvas drawn without waiting for the page's frame, as the program's is.
  'one pixel a tick, the canvas desynchronized as the program\'s': 'c.fillRect(Math.random() * W | 0, Math.random() * H | 0, 1, 1);',
};
const desynchronized = (name) => name.includes('desynchronized');

// What the browser's renderer and GPU processes and the page's main thread
// take while the page runs for seconds, in % of one core. Where given,
// before(processes) runs just before the wait and after(itsResult, wall)
// just after it, for a closer look at the same span.
export async function pageShares(browser, page, seconds, { before, after } = {}) {
  const cdp = await browser.target().createCDPSession();
  const pageCdp = await page.createCDPSession();
  await pageCdp.send('Performance.enable');
  const metric = async () => Object.fromEntries((await pageCdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const a = await processes(cdp), m0 = await metric();
  const noted = before ? before(a) : undefined;
  const t0 = performance.now();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const b = await processes(cdp), m1 = await metric();
  const wall = (performance.now() - t0) / 1000;
  if (after) after(noted, wall);
  const cpu = (list, type) => list.filter((p) => p.type === type).reduce((sum, p) => sum + p.cpuTime, 0);
  const share = (type) => ((cpu(b, type) - cpu(a, type)) / wall) * 100;
  return { renderer: share('renderer'), gpu: share('GPU'), tasks: ((m1.TaskDuration - m0.TaskDuration) / wall) * 100 };
}

async function controlPage(browser, draw, seconds, desync) {
  const page = await browser.newPage();
  try {
    await page.setViewport(VIEWPORT);
    const W = VIEWPORT.width, H = VIEWPORT.height - 19;
    await page.setContent(`<body style="margin:0;background:#000;overflow:hidden">
      <div style="height:19px;background:#0a246a"></div>
      <canvas width="${W}" height="${H}" style="display:block"></canvas>
      <script>
        const W = ${W}, H = ${H};
        const c = document.querySelector('canvas').getContext('2d', { alpha: false, desynchronized: ${desync} });
        c.fillStyle = '#000'; c.fillRect(0, 0, W, H);
        c.fillStyle = '#fff';
        setInterval(() => { ${draw} }, 100);
      </script></body>`);
    await new Promise((r) => setTimeout(r, 1500));
    const s = await pageShares(browser, page, seconds);
    return `renderer ${s.renderer.toFixed(2)} %, GPU ${s.gpu.toFixed(2)} %; main thread tasks ${s.tasks.toFixed(2)} %`;
  } finally {
    await page.close().catch(() => {});
  }
}

// Each control page in a browser of its own, the lines to print.
export async function referenceShow(profile, seconds = 10) {
  const lines = [];
  let n = 0;
  for (const [name, draw] of Object.entries(controls)) {
    const browser = await launch(`${profile}-${++n}`);
    try {
      lines.push(`  control page, ${name}: ${await controlPage(browser, draw, seconds, desynchronized(name))} of one core`);
    } finally {
      await browser.close().catch(() => {});
    }
  }
  return lines;
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const r = await idleShow(process.argv[2], process.argv[3]);
  console.log(r.lines.join('\n'));
  process.exit(r.ok ? 0 : 1);
}
