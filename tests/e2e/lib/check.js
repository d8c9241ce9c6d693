// The checks a case makes, each naming its line of cases.js; the bounded
// waits; and Missing, what a driver throws for a primitive or a start option
// it does not give.
import { basename } from 'node:path';

export class Missing extends Error {
  constructor(what) {
    super(`has no ${what}`);
    this.name = 'Missing';
    this.missing = what;
  }
}

// The running case's failed checks and notes; the runner gives each case its own.
let record = { failures: [], notes: [] };
export function recordInto(r) {
  record = r;
}

function caller() {
  const frames = new Error().stack.split('\n').slice(1);
  const outside = frames.find((f) => !f.includes('/lib/check.js'));
  const m = outside && outside.match(/([^/( ]+\.js):(\d+)/);
  return m ? `${basename(m[1])}:${m[2]}` : '?';
}

export function show(v) {
  if (v === undefined) return 'undefined';
  const s = JSON.stringify(v);
  return s.length > 300 ? `${s.slice(0, 150)}…(${s.length} characters)…${s.slice(-100)}` : s;
}

// Records a failed check in the running case; returns the condition.
export function check(condition, what) {
  if (!condition) record.failures.push(`${caller()}: ${what}`);
  return !!condition;
}

export function checkEq(got, expected, what) {
  const same = JSON.stringify(got) === JSON.stringify(expected);
  if (!same) record.failures.push(`${caller()}: ${what}: got ${show(got)}, expected ${show(expected)}`);
  return same;
}

// A box's text as it can be compared where the driver reads it off the
// screen by OCR (p.textsReadByOcr): letters of one case, with no spaces and
// no quotes, which OCR loses or doubles ("''is", "nota", "Снег''"). Every
// other character counts: a wrong digit, a missing or changed word still
// differs.
export const ocrForm = (s) => s.toLowerCase().replace(/[\s'"`\u00b4\u2018-\u201f]/g, '');

// A text the program shows compared with the one expected: exactly, or in
// ocrForm where the driver reads texts by OCR, where one of the driver's
// readings (readings, the other ways it read the same picture) must match.
export function checkText(p, got, expected, what, readings = []) {
  if (!p.textsReadByOcr) return checkEq(got, expected, what);
  const same = [got, ...readings].some((r) => ocrForm(r) === ocrForm(expected));
  if (!same) record.failures.push(`${caller()}: ${what} (read by OCR, compared without case, spaces or quotes): got ${[got, ...readings].map(show).join(' or ')}, expected ${show(expected)}`);
  return same;
}

// A measured fact the case's report carries, pass or fail.
export function note(text) {
  record.notes.push(text);
}

export const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// Waits up to ms for condition (sync or async), polling every 20 ms; true when it held.
export async function waitFor(condition, ms) {
  const end = performance.now() + ms;
  for (;;) {
    if (await condition()) return true;
    if (performance.now() > end) return false;
    await pause(20);
  }
}

// The median of the gaps between ascending times, 0 for fewer than two.
export function medianGap(times) {
  const gaps = [];
  for (let i = 1; i < times.length; ++i) gaps.push(times[i] - times[i - 1]);
  if (!gaps.length) return 0;
  gaps.sort((a, b) => a - b);
  return gaps[Math.floor(gaps.length / 2)];
}
