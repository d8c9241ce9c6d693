// The web driver's harness: named cases, checks that name their caller's
// line, bounded waits, and one PASS or FAIL line a case with its failed
// checks below it, indented by two spaces.
import { basename } from 'node:path';

let failures = null;
let notes = null;

function caller() {
  const frames = new Error().stack.split('\n').slice(1);
  const outside = frames.find((f) => !f.includes('/harness.js'));
  const m = outside && outside.match(/([^/( ]+\.js):(\d+)/);
  return m ? `${basename(m[1])}:${m[2]}` : '?';
}

export function show(v) {
  if (typeof v === 'string') return JSON.stringify(v);
  if (v === undefined) return 'undefined';
  return JSON.stringify(v);
}

// Records a failed check in the running case; returns the condition.
export function check(condition, what) {
  if (!condition) failures.push(`${caller()}: ${what}`);
  return !!condition;
}

// A measured fact that the case's line reports, pass or fail.
export function note(text) {
  notes.push(text);
}

export function checkEq(got, expected, what) {
  const same = JSON.stringify(got) === JSON.stringify(expected);
  if (!same) failures.push(`${caller()}: ${what}: got ${show(got)}, expected ${show(expected)}`);
  return same;
}

export const pause = (ms) => new Promise((r) => setTimeout(r, ms));
export const now = () => performance.now();

// Waits up to ms for condition (sync or async), polling every 20 ms; true when it held.
export async function waitFor(condition, ms) {
  const end = now() + ms;
  for (;;) {
    if (await condition()) return true;
    if (now() > end) return false;
    await pause(20);
  }
}

// The median of the gaps between times (ms), 0 for fewer than two.
export function medianGap(times) {
  const gaps = [];
  for (let i = 1; i < times.length; ++i) gaps.push(times[i] - times[i - 1]);
  if (!gaps.length) return 0;
  gaps.sort((a, b) => a - b);
  return gaps[Math.floor(gaps.length / 2)];
}

// Runs the cases whose name holds filter, each within its own bound; prints
// PASS or FAIL per case; returns the number that failed.
export async function runCases(cases, filter, boundMs) {
  let failed = 0;
  for (const c of cases) {
    if (filter && !c.name.includes(filter)) continue;
    failures = [];
    notes = [];
    const start = now();
    let timer;
    try {
      await Promise.race([
        c.run(),
        new Promise((_, reject) => {
          timer = setTimeout(() => reject(new Error(`the case did not end within ${boundMs / 1000} s`)), boundMs);
        }),
      ]);
    } catch (e) {
      failures.push(`the case stopped: ${e && e.stack ? e.stack.split('\n').slice(0, 3).join(' / ') : e}`);
    } finally {
      clearTimeout(timer);
      if (c.after) await c.after().catch(() => {});
    }
    const secs = ((now() - start) / 1000).toFixed(1);
    if (failures.length) {
      ++failed;
      console.log(`FAIL ${c.name} (${secs} s)`);
      for (const f of failures) console.log(`  ${f.replace(/\n/g, '\n  ')}`);
    } else {
      console.log(`PASS ${c.name} (${secs} s)`);
    }
    for (const n of notes) console.log(`  (${n})`);
  }
  return failed;
}
