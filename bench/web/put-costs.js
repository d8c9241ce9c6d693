// What the page's canvas calls cost in Debian's Chromium, headless, each time
// with the wait until the canvas holds the pixels: the numbers behind the web
// backend's choice between putting small rectangles one by one and the one
// around them (kPutCall in src/classlib/web/WebPixels.cpp). Usage: node put-costs.js PROFILE
import { launch } from '../../tests/e2e/web/browser.js';

const browser = await launch(process.argv[2]);
try {
  const page = (await browser.pages())[0] || (await browser.newPage());
  await page.setContent('<body style="margin:0"><canvas width=1280 height=1005></canvas></body>');
  const rows = await page.evaluate(() => {
    const W = 1280, H = 1005;
    const context = document.querySelector('canvas').getContext('2d', { alpha: false, desynchronized: true });
    const image = new ImageData(new Uint8ClampedArray(W * H * 4).fill(255), W, H);
    const sync = () => context.getImageData(0, 0, 1, 1);
    let seed = 1;
    const random = (n) => ((seed = (Math.imul(seed, 134775813) + 1) >>> 0) / 4294967296 * n) | 0;
    const points = (n) => Array.from({ length: n }, () => [random(W), random(H)]);
    // The median of 7 runs of at least 30 ms each, in microseconds a call of f.
    const time = (f) => {
      const t = [];
      for (let j = 0; j < 7; ++j) {
        let reps = 0, t1;
        const t0 = performance.now();
        do { f(); sync(); ++reps; } while ((t1 = performance.now()) - t0 < 30);
        t.push(((t1 - t0) / reps) * 1000);
      }
      return t.sort((a, b) => a - b)[3];
    };
    const out = [['the wait alone', time(() => {})]];
    for (const n of [10, 100, 1000]) {
      const p = points(n);
      out.push([`${n} puts of one pixel from a whole-frame image`, time(() => { for (const [x, y] of p) context.putImageData(image, 0, 0, x, y, 1, 1); })]);
      out.push([`${n} fillRects of one pixel`, time(() => { context.fillStyle = '#ffffff'; for (const [x, y] of p) context.fillRect(x, y, 1, 1); })]);
    }
    out.push([`one put of the whole ${W} x ${H} frame`, time(() => context.putImageData(image, 0, 0, 0, 0, W, H))]);
    out.push([`${H} puts of one row each`, time(() => { for (let y = 0; y < H; ++y) context.putImageData(image, 0, 0, 0, y, W, 1); })]);
    return out;
  });
  console.log('what the canvas calls cost (microseconds, the wait included):');
  for (const [name, us] of rows) console.log(`  ${name}: ${us.toFixed(1)}`);
} finally {
  await browser.close().catch(() => {});
}
