// The page in Debian's Firefox ESR, headless, through puppeteer-core over
// WebDriver BiDi (no CDP: the page is read through page.evaluate only). See
// web/page-driver.js for the driver and web/program.js for the primitives;
// here only what BiDi does otherwise.
import { waitFor } from '../lib/check.js';
import { Picture } from '../lib/picture.js';
import { launchFirefox } from './web/engines.js';
import { openPageDriver } from './web/page-driver.js';
import { WebProgram } from './web/program.js';

export const name = 'firefox';

class FirefoxProgram extends WebProgram {
  // BiDi takes no speed option for a screenshot, and Firefox starts a clip
  // whose corner is no whole device pixel (19.33 CSS pixels at a ratio of
  // 1.5) one device pixel early. So the clip asked for is r widened to
  // corners that are whole CSS and whole device pixels, and the picture is
  // cut to r.
  async capture(r) {
    if (!r) return Picture.fromPng(Buffer.from(await this.page.screenshot({ type: 'png' })));
    const s = this.scale;
    const whole = (v) => Math.abs(v - Math.round(v)) < 1e-6;
    const corner = (d) => {
      let c = Math.floor(d / s);
      while (c > 0 && !whole(c * s)) --c;
      return c;
    };
    const x0 = corner(r.x), y0 = corner(r.y);
    const x1 = Math.ceil((r.x + r.w) / s), y1 = Math.ceil((r.y + r.h) / s);
    const png = await this.page.screenshot({ type: 'png', clip: { x: x0, y: y0, width: x1 - x0, height: y1 - y0 } });
    const big = Picture.fromPng(Buffer.from(png), Math.round(x0 * s), Math.round(y0 * s));
    return big.cut(r);
  }

  // A headless Firefox in fullscreen lays the page out on its screen
  // (MOZ_HEADLESS_WIDTH x _HEIGHT), whatever viewport it is given, and a new
  // viewport asked for then never comes (browsingContext.setViewport waits
  // until its protocol timeout). So a new screen size, or a new ratio, is
  // given to the page out of fullscreen, as a browser's window on a screen
  // of that size.
  async resizeScreen(w, h) {
    await this.page.evaluate(() => document.fullscreenElement && document.exitFullscreen());
    await waitFor(() => this.page.evaluate(() => !document.fullscreenElement), 2000);
    return super.resizeScreen(w, h);
  }

  // BiDi sends one character at a time: the editor's own insertion stands
  // for the clipboard, one input as from a paste.
  paste(text) {
    return this.page.evaluate((t) => document.execCommand('insertText', false, t), text);
  }
}

export function open(run) {
  return openPageDriver(run, { name, launch: (scale, profile) => launchFirefox(profile), Program: FirefoxProgram });
}
