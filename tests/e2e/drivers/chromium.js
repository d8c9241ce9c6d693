// The page in Debian's Chromium, headless, through puppeteer-core over CDP.
// See web/page-driver.js for the driver (the page, its server, the failed
// starts) and web/program.js for the primitives.
import { launch } from '../web/browser.js';
import { openPageDriver } from './web/page-driver.js';
import { WebProgram } from './web/program.js';

export const name = 'chromium';

export function open(run) {
  return openPageDriver(run, { name, launch: (scale, profile) => launch(profile), Program: WebProgram });
}
