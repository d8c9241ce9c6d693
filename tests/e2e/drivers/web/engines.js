// The three browser engines the page is tried in, launched for a test or a
// benchmark, each answering as puppeteer's Browser does (createBrowserContext,
// newPage, version, close):
//   chromium: Debian's Chromium, headless, over CDP (../../web/browser.js);
//   firefox:  Debian's Firefox ESR, headless, over WebDriver BiDi;
//   webkit:   WebKitGTK's MiniBrowser in an Xvfb of its own, through WebKitWebDriver (webdriver.js).
import { launch as launchChromium, launchFirefox } from '../../web/browser.js';
import { WebKitBrowser } from './webdriver.js';

export { launchChromium, launchFirefox };
export const ENGINES = ['chromium', 'firefox', 'webkit'];

export function launchWebKit({ scale = 1 } = {}) {
  return WebKitBrowser.launch({ scale });
}

// engine: one of ENGINES; scale: device pixels a CSS pixel (WebKit: whole numbers only).
export function launchEngine(engine, profile, { scale = 1 } = {}) {
  if (engine === 'chromium') return launchChromium(profile);
  if (engine === 'firefox') return launchFirefox(profile);
  if (engine === 'webkit') return launchWebKit({ scale });
  throw new Error(`no engine named ${engine}`);
}
