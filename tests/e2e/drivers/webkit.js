// The page in WebKitGTK: its MiniBrowser driven through WebKitWebDriver, in an
// Xvfb of its own, with plain fetch calls to the WebDriver endpoints
// (web/webdriver.js). The primitives are those of web/program.js; what
// WebDriver reads otherwise (the screen, the page's errors) is here. A
// device pixel ratio is the screen's GDK_SCALE, a whole number: each ratio
// gets a browser of its own.
import { Picture } from '../lib/picture.js';
import { launchWebKit } from './web/engines.js';
import { openPageDriver } from './web/page-driver.js';
import { WebProgram } from './web/program.js';
import { withPrelude } from './web/webdriver.js';

export const name = 'webkit';

class WebKitProgram extends WebProgram {
  // One screenshot of the viewport, cut to r.
  async capture(r) {
    const s = this.scale;
    const clip = r && { x: r.x / s, y: r.y / s, width: r.w / s, height: r.h / s };
    const img = await this.page.pixels(clip);
    return new Picture(img.rgba, { x: r ? r.x : 0, y: r ? r.y : 0, w: img.width, h: img.height });
  }

  // WebKitGTK takes its ratio at launch, from the screen (GDK_SCALE): no zoom.
  get zoom() {
    return undefined;
  }

  // WebKitWebDriver now and then answers a script with "Could not parse
  // script result" (once in a run of the table, at a different read each
  // time); a read changes nothing, so it is asked once more.
  async read(what, ...args) {
    try {
      return await super.read(what, ...args);
    } catch (e) {
      if (!/Could not parse script result/.test(e && e.message)) throw e;
      return super.read(what, ...args);
    }
  }

  // The page's errors reach the driver only when it asks.
  async log() {
    await this.page.drain().catch(() => {});
    return [...this.errors];
  }
}

export function open(run) {
  return openPageDriver(run, {
    name,
    scales: [1, 2, 3],
    // Every page gets the prelude that stands for the scripts run before its own.
    prepare: (from, to) => withPrelude(from, to),
    launch: (scale) => launchWebKit({ scale }),
    Program: WebKitProgram,
  });
}
