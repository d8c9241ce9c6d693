// Ways of showing the idle show (10 single white pixels every 100 ms on a
// 1280 x 1005 client area under a bar of 19 px) on pages of a few lines of
// script, each in a browser of its own: the processor time of the page's
// renderer and GPU processes, and a screenshot at the end that counts the
// white pixels that reached the screen. Usage: node idle-ways.js PROFILE
// [--seconds S] [--runs N] [--only SUBSTRING] [--threads] [--page FOLDER]
// (--threads: each busy thread's share; --page: the real page's folder, build/web)
import { launch, VIEWPORT } from '../../tests/e2e/web/browser.js';
import { decodePng } from '../../tests/e2e/web/png.js';
import { serve } from '../../tests/e2e/web/server.js';
import { busyThreads, pageShares, threadSeconds } from './idle.js';

const args = process.argv.slice(2);
const profile = args[0];
const option = (name, value) => (args.includes(name) ? args[args.indexOf(name) + 1] : value);
const seconds = Number(option('--seconds', 10));
const runs = Number(option('--runs', 2));
const only = option('--only', '');
const threads = args.includes('--threads');


// A way: the canvas's context and options, how a tick's dots reach it, and
// the canvas's style. Every way keeps the client area in one RGBA buffer, as
// the program does, and sets the dots there first.
const ways = [
  { name: 'the real page, its show started as a user does', real: option('--page', 'build/web') },
  { name: 'a timer that draws nothing', draw: 'none' },
  { name: '2d, one fillRect a dot', draw: 'fill', options: { alpha: false } },
  { name: '2d, a put a dot', draw: 'put', options: { alpha: false } },
  { name: '2d desynchronized, a put a dot (the page now)', draw: 'put', options: { alpha: false, desynchronized: true } },
  { name: '2d desynchronized, one put around the dots', draw: 'around', options: { alpha: false, desynchronized: true } },
  { name: '2d desynchronized, puts in requestAnimationFrame', draw: 'put', raf: true, options: { alpha: false, desynchronized: true } },
  { name: '2d willReadFrequently, a put a dot', draw: 'put', options: { alpha: false, willReadFrequently: true } },
  { name: '2d willReadFrequently desynchronized, a put a dot', draw: 'put', options: { alpha: false, willReadFrequently: true, desynchronized: true } },
  { name: '2d with alpha, desynchronized, a put a dot', draw: 'put', options: { desynchronized: true } },
  { name: '2d desynchronized, will-change: transform', draw: 'put', options: { alpha: false, desynchronized: true }, style: 'will-change:transform' },
  { name: '2d desynchronized, contain: strict', draw: 'put', options: { alpha: false, desynchronized: true }, style: 'contain:strict;width:1280px;height:1005px' },
  { name: 'webgl, texSubImage2D a dot, whole quad drawn', draw: 'webgl', options: { alpha: false, antialias: false, depth: false } },
  { name: 'webgl desynchronized, texSubImage2D a dot', draw: 'webgl', options: { alpha: false, antialias: false, depth: false, desynchronized: true } },
  { name: 'webgl preserveDrawingBuffer, scissored quad a dot', draw: 'webgl-scissor', options: { alpha: false, antialias: false, depth: false, preserveDrawingBuffer: true } },
  { name: 'bitmaprenderer, a new ImageBitmap a tick', draw: 'bitmap' },
  { name: '2d desynchronized 640 x 502, a put a dot', draw: 'put', size: [640, 502], options: { alpha: false, desynchronized: true } },
  { name: '2d desynchronized 320 x 251, a put a dot', draw: 'put', size: [320, 251], options: { alpha: false, desynchronized: true } },
  { name: '2d desynchronized 64 x 64, a put a dot', draw: 'put', size: [64, 64], options: { alpha: false, desynchronized: true } },
  { name: '2d 64 x 64, a put a dot', draw: 'put', size: [64, 64], options: { alpha: false } },
  { name: 'offscreen canvas on the page\'s thread, a put a dot', draw: 'offscreen', options: { alpha: false } },
  { name: 'offscreen canvas desynchronized, page\'s thread, a put a dot', draw: 'offscreen', options: { alpha: false, desynchronized: true } },
  { name: 'offscreen canvas in a worker, the dots posted, a put a dot', draw: 'worker', options: { alpha: false } },
  { name: 'offscreen canvas desynchronized in a worker, dots posted', draw: 'worker', options: { alpha: false, desynchronized: true } },
  { name: 'tiles of 256, 2d, a put a dot', draw: 'tiles', tile: 256, options: { alpha: false } },
  { name: 'tiles of 128, 2d, a put a dot', draw: 'tiles', tile: 128, options: { alpha: false } },
  { name: 'tiles of 64, 2d, a put a dot', draw: 'tiles', tile: 64, options: { alpha: false } },
  { name: 'tiles of 128, 2d willReadFrequently, a put a dot', draw: 'tiles', tile: 128, options: { alpha: false, willReadFrequently: true } },
  { name: 'tiles of 128, 2d desynchronized, a put a dot', draw: 'tiles', tile: 128, options: { alpha: false, desynchronized: true } },
];

// The page's script for a way; W, H the client area.
function script(way, W, H) {
  return `
    const way = ${JSON.stringify(way)};
    const [W, H] = way.size || [${W}, ${H}];
    const pixels = new Uint8ClampedArray(W * H * 4);
    for (let i = 3; i < pixels.length; i += 4) pixels[i] = 255;
    const image = new ImageData(pixels, W, H);
    const client = document.getElementById('client');
    let show;
    if (way.draw === 'tiles') {
      const T = way.tile, tiles = [];
      client.style.cssText = 'position:relative;width:' + W + 'px;height:' + H + 'px;background:#000';
      for (let ty = 0; ty < H; ty += T) for (let tx = 0; tx < W; tx += T) {
        const c = document.createElement('canvas');
        c.width = Math.min(T, W - tx), c.height = Math.min(T, H - ty);
        c.style.cssText = 'position:absolute;left:' + tx + 'px;top:' + ty + 'px';
        client.append(c);
        const g = c.getContext('2d', way.options);
        g.putImageData(image, -tx, -ty, tx, ty, c.width, c.height);
        tiles.push(g);
      }
      const across = Math.ceil(W / T);
      show = (dots) => { for (const [x, y] of dots) tiles[((y / T) | 0) * across + ((x / T) | 0)].putImageData(image, -(x - x % T), -(y - y % T), x, y, 1, 1); };
    } else {
      const canvas = document.createElement('canvas');
      canvas.width = W, canvas.height = H;
      canvas.style.cssText = 'display:block;' + (way.style || '');
      client.append(canvas);
      if (way.draw.startsWith('webgl')) {
        const gl = canvas.getContext('webgl', way.options);
        const program = gl.createProgram();
        const shader = (type, text) => { const s = gl.createShader(type); gl.shaderSource(s, text); gl.compileShader(s); gl.attachShader(program, s); };
        shader(gl.VERTEX_SHADER, 'attribute vec2 p; varying vec2 t; void main() { t = vec2(p.x + 1.0, 1.0 - p.y) * 0.5; gl_Position = vec4(p, 0.0, 1.0); }');
        shader(gl.FRAGMENT_SHADER, 'precision mediump float; uniform sampler2D s; varying vec2 t; void main() { gl_FragColor = texture2D(s, t); }');
        gl.linkProgram(program);
        gl.useProgram(program);
        gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
        gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
        gl.enableVertexAttribArray(0);
        gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
        gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, W, H, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
        gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
        const one = new Uint8Array([255, 255, 255, 255]);
        show = (dots) => {
          for (const [x, y] of dots) gl.texSubImage2D(gl.TEXTURE_2D, 0, x, y, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, one);
          if (way.draw === 'webgl-scissor') {
            gl.enable(gl.SCISSOR_TEST);
            for (const [x, y] of dots) { gl.scissor(x, H - 1 - y, 1, 1); gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4); }
          } else gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
        };
      } else if (way.draw === 'offscreen') {
        const g = canvas.transferControlToOffscreen().getContext('2d', way.options);
        g.putImageData(image, 0, 0);
        show = (dots) => { for (const [x, y] of dots) g.putImageData(image, 0, 0, x, y, 1, 1); };
      } else if (way.draw === 'worker') {
        const off = canvas.transferControlToOffscreen();
        const code = 'let g, white; onmessage = (e) => { if (e.data.canvas) { g = e.data.canvas.getContext("2d", e.data.options); g.fillStyle = "#000"; g.fillRect(0, 0, e.data.canvas.width, e.data.canvas.height); white = new ImageData(new Uint8ClampedArray([255, 255, 255, 255]), 1, 1); return; } const d = e.data; for (let i = 0; i < d.length; i += 2) g.putImageData(white, d[i], d[i + 1]); };';
        const worker = new Worker(URL.createObjectURL(new Blob([code], { type: 'text/javascript' })));
        worker.postMessage({ canvas: off, options: way.options }, [off]);
        show = (dots) => worker.postMessage(new Int32Array(dots.flat()));
      } else if (way.draw === 'bitmap') {
        const b = canvas.getContext('bitmaprenderer');
        show = async () => b.transferFromImageBitmap(await createImageBitmap(image));
      } else if (way.draw !== 'none') {
        const g = canvas.getContext('2d', way.options);
        g.putImageData(image, 0, 0);
        g.fillStyle = '#fff';
        if (way.draw === 'fill') show = (dots) => { for (const [x, y] of dots) g.fillRect(x, y, 1, 1); };
        else if (way.draw === 'put') show = (dots) => { for (const [x, y] of dots) g.putImageData(image, 0, 0, x, y, 1, 1); };
        else show = (dots) => {
          let l = W, t = H, r = 0, b = 0;
          for (const [x, y] of dots) l = Math.min(l, x), t = Math.min(t, y), r = Math.max(r, x + 1), b = Math.max(b, y + 1);
          g.putImageData(image, 0, 0, l, t, r - l, b - t);
        };
      }
    }
    setInterval(() => {
      if (way.draw === 'none') return;
      const dots = [];
      for (let i = 0; i < 10; ++i) {
        const x = Math.random() * W | 0, y = Math.random() * H | 0;
        pixels.fill(255, (y * W + x) * 4, (y * W + x) * 4 + 4);
        dots.push([x, y]);
      }
      if (way.raf) requestAnimationFrame(() => show(dots)); else show(dots);
    }, 100);`;
}

async function measure(way, n) {
  const browser = await launch(`${profile}-${n}`);
  let server = null;
  try {
    const page = (await browser.pages())[0] || (await browser.newPage());
    await page.setViewport(VIEWPORT);
    const W = VIEWPORT.width, H = VIEWPORT.height - 19;
    if (way.real) {
      // The show started as bench/web/idle.js starts it: 10 dots every 100 ms, no beep.
      server = await serve(way.real);
      await page.goto(server.url, { waitUntil: 'load' });
      await new Promise((r) => setTimeout(r, 500));
      for (const [left, top, text] of [[8, 8, '100'], [8, 32, '10'], [8, 56, '0']]) {
        await page.mouse.click(196 + left + 40, 137 + top + 10);
        await page.keyboard.type(text);
      }
      await page.mouse.click(196 + 80 + 36, 137 + 80 + 12);
      await page.mouse.move(1000, 800);
    } else {
      await page.setContent(`<body style="margin:0;background:#000;overflow:hidden">
        <div style="height:19px;background:#0a246a"></div><div id="client"></div>
        <script>${script(way, W, H)}</script></body>`);
    }
    await new Promise((r) => setTimeout(r, 1500));
    const shares = await pageShares(browser, page, seconds, threads ? {
      before: (list) => list.filter((p) => p.type === 'renderer' || p.type === 'GPU' || p.type === 'browser')
        .map((p) => ({ p, seconds: threadSeconds(p.id) })),
      after: (watched, wall) => watched.forEach(({ p, seconds: before }) => {
        console.log(`    ${p.type} ${p.id}: ${busyThreads(before, threadSeconds(p.id), wall)}`);
      }),
    } : {});
    const shot = decodePng(Buffer.from(await page.screenshot({ type: 'png' })));
    let white = 0;
    for (let i = 19 * W * 4; i < shot.rgba.length; i += 4) white += shot.rgba[i] === 255 && shot.rgba[i + 1] === 255 && shot.rgba[i + 2] === 255;
    return { ...shares, white };
  } finally {
    await browser.close().catch(() => {});
    await server?.close();
  }
}

console.log(`${seconds} s a run, ${runs} runs a way; % of one core; white: pixels white on the screenshot at the end`);
console.log(`${'way'.padEnd(56)} ${'renderer'.padStart(14)} ${'GPU'.padStart(14)} ${'main tasks'.padStart(12)} white`);
let n = 0;
for (const way of ways.filter((w) => w.name.includes(only))) {
  const r = [];
  for (let i = 0; i < runs; ++i) r.push(await measure(way, ++n));
  const col = (k) => r.map((x) => x[k].toFixed(2)).join(' ');
  console.log(`${way.name.padEnd(56)} ${col('renderer').padStart(14)} ${col('gpu').padStart(14)} ${col('tasks').padStart(12)} ${r.map((x) => x.white).join(' ')}`);
}
