// The web end-to-end driver: serves the built page on 127.0.0.1, starts the
// program in Debian's Chromium once a case (or more), drives it with trusted
// input only and checks it from outside: elements, pixels, the audio graph,
// the exit status. Prints one PASS or FAIL line a case.
// Usage: node driver.js PAGE-FOLDER SCREENSHOT-FOLDER PROFILE-FOLDER [CASE-FILTER]
import { mkdirSync } from 'node:fs';

import { launch } from './browser.js';
import { runCases } from './harness.js';
import { Program, setShotFolder } from './program.js';
import { serve } from './server.js';
import * as boxes from './cases/boxes.js';
import * as showCases from './cases/show.js';
import * as win from './cases/window.js';

const [folder, shots, profile, filter = ''] = process.argv.slice(2);
if (!folder || !shots || !profile) {
  console.error('usage: node driver.js PAGE-FOLDER SCREENSHOT-FOLDER PROFILE-FOLDER [CASE-FILTER]');
  process.exit(2);
}
mkdirSync(shots, { recursive: true });
setShotFolder(shots);

const server = await serve(folder);
let browser;
try {
  browser = await launch(profile);
} catch (e) {
  console.log(`FAIL Chromium did not start: ${e.message}`);
  await server.close();
  process.exit(1);
}

// Each case opens the programs it needs through env; they end with the case.
const open = [];
const env = {
  async open() {
    const p = await Program.open(browser, server.url);
    open.push(p);
    return p;
  },
};
const after = async () => {
  for (const p of open.splice(0)) await p.end();
};
const table = [
  ['setup state: title, window at its place, caption, icon, close box, black client, controls, first focus', win.setupState],
  ['keyboard: Tab and Shift+Tab walk the controls, Enter and Space press, Escape stays', win.keyboard],
  ['hints: each control\'s text near the pointer, shown after 500 ms, hidden after 2500 ms', win.hints],
  ['conversion failures: the error box for each bad text, Enter, Space and Escape close it, close with a box open ends with 0', boxes.conversionFailures],
  ['failed start: the box, no input, timers tick under it, controls untouched', boxes.failedStartWithTheBox],
  ['many dots a tick: the black area fills, the controls stay untouched', boxes.manyDotsStayOffTheControls],
  ['show: fills the page, snow builds up, black and white, a resize clears, out of fullscreen the controls stay hidden, close ends with 0', showCases.showState],
  ['show with a count of 0, none or below 0 draws nothing', showCases.countZero],
  ['help box: caption, four lines with their leading spaces, one OK, no icon, close ends with 0', boxes.helpBox],
  ['beep: sounds at the period (10 ms at least), heard on the way to the output, none at 0, 500 ms after a failed start, the output resting while silent', showCases.beep],
  ['keys during the show reach no hidden control', showCases.keysNeverReachAHiddenControl],
];
const cases = table.map(([name, run]) => ({ name, run: () => run(env), after }));
let failed = 1;
try {
  failed = await runCases(cases, filter, 90000);
} finally {
  await browser.close().catch(() => {});
  await server.close();
}
process.exit(failed ? 1 : 0);
