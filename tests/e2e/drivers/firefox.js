// The page in Debian's Firefox ESR, headless, through puppeteer-core over
// WebDriver BiDi (no CDP: the page is read through page.evaluate only). See
// web/page-driver.js for the driver and web/program.js for the primitives;
// here only what BiDi does otherwise.
import { Picture } from '../lib/picture.js';
import { launchFirefox } from './web/engines.js';
import { openPageDriver } from './web/page-driver.js';
import { WebProgram } from './web/program.js';

export const name = 'firefox';

class FirefoxProgram extends WebProgram {
  // BiDi takes no speed option for a screenshot.
  async capture(r) {
    const s = this.scale;
    const options = { type: 'png' };
    if (r) options.clip = { x: r.x / s, y: r.y / s, width: r.w / s, height: r.h / s };
    return Picture.fromPng(Buffer.from(await this.page.screenshot(options)), r ? r.x : 0, r ? r.y : 0);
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
