// Runs the table of cases on one target: node run.js TARGET [CASE...].
// Prints one line a case, "e2e TARGET CASE: PASS", "FAIL what", "SKIP why" or
// "TODO why", with the failed checks and the notes below it indented by two
// spaces, and a last line with the counts. Exits 1 when a case failed.
import { mkdirSync, rmSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { cases } from './cases.js';
import { skip, todo } from './marks.js';
import { Missing, check, checkEq, note, recordInto } from './lib/check.js';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const [target, ...only] = process.argv.slice(2);
if (!target) {
  console.error('usage: node tests/e2e/run.js TARGET [CASE...]');
  process.exit(2);
}
for (const name of only)
  if (!cases.some((c) => c.name === name)) {
    console.error(`no case is named ${name}`);
    process.exit(2);
  }

const shots = join(root, 'build', 'e2e', target);
const work = join(shots, 'work');
if (!only.length) rmSync(shots, { recursive: true, force: true });
mkdirSync(work, { recursive: true });

const BOUND = 120000;
const counts = { passed: 0, failed: 0, skipped: 0, todo: 0 };
const line = (name, verdict) => console.log(`e2e ${target} ${name}: ${verdict}`);
const indent = (s) => `  ${String(s).replace(/\n/g, '\n  ')}`;

let driver;
try {
  const module = await import(`./drivers/${target}.js`);
  driver = await module.open({ root, target, work, log: (t) => console.log(indent(`(${t})`)) });
} catch (e) {
  line('driver', `FAIL the ${target} driver did not start: ${e && e.message}`);
  process.exit(1);
}

// A program handle whose missing primitives throw Missing, and whose shots
// are saved under the case's name.
function wrap(p, caseName) {
  return new Proxy(p, {
    get(obj, key) {
      if (key === 'shot')
        return async (moment) => {
          const pic = await obj.capture();
          pic.save(join(shots, `${caseName}${moment ? `-${moment}` : ''}.png`));
          return pic;
        };
      const v = obj[key];
      if (v === undefined && typeof key === 'string' && key !== 'then') throw new Missing(key);
      return typeof v === 'function' ? v.bind(obj) : v;
    },
  });
}

for (const c of cases) {
  if (only.length && !only.includes(c.name)) continue;
  const skipWhy = skip[target] && skip[target][c.name];
  if (skipWhy) {
    ++counts.skipped;
    line(c.name, `SKIP ${skipWhy}`);
    continue;
  }
  if (!c.run) {
    ++counts.skipped;
    line(c.name, 'SKIP its steps are not written yet');
    continue;
  }
  const record = { failures: [], notes: [] };
  recordInto(record);
  const programs = [];
  const t = {
    target,
    driver,
    check, checkEq, note,
    async start(options = {}) {
      if (!driver.start) throw new Missing('start');
      const p = wrap(await driver.start(options), c.name);
      programs.push(p);
      return p;
    },
  };
  let missing = null, timer;
  const began = performance.now();
  try {
    await Promise.race([
      c.run(t),
      new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error(`the case did not end within ${(c.bound || BOUND) / 1000} s`)), c.bound || BOUND);
      }),
    ]);
  } catch (e) {
    if (e instanceof Missing) missing = e.missing;
    else record.failures.push(`the case stopped: ${e && e.stack ? e.stack.split('\n').slice(0, 3).join(' / ') : e}`);
  } finally {
    clearTimeout(timer);
    for (const p of programs) await p.end().catch(() => {});
  }
  const known = todo[target] && todo[target][c.name];
  const first = record.failures[0] && record.failures[0].replace(/^[^:]+:\d+: /, '');
  if (missing && !record.failures.length) {
    ++counts.skipped;
    line(c.name, `SKIP the ${target} driver has no ${missing}`);
  } else if (known && record.failures.length) {
    ++counts.todo;
    line(c.name, `TODO ${known}`);
  } else if (known) {
    ++counts.failed;
    line(c.name, `FAIL marked as a known failure (${known}), but it passes: take its mark out of marks.js`);
  } else if (record.failures.length) {
    ++counts.failed;
    line(c.name, `FAIL ${first}`);
  } else {
    ++counts.passed;
    line(c.name, 'PASS');
  }
  if (missing && record.failures.length) console.log(indent(`(then it needed ${missing}, which the driver has not)`));
  if (record.failures.length) for (const f of record.failures) console.log(indent(f));
  for (const n of record.notes) console.log(indent(`(${n})`));
  // A case that ran for more than half of its bound says so, for a slow machine's run.
  const took = performance.now() - began, bound = c.bound || BOUND;
  if (took > bound / 2) console.log(indent(`(it took ${Math.round(took / 1000)} s of the ${bound / 1000} s it may take)`));
}
await driver.close().catch(() => {});
console.log(`e2e ${target}: ${counts.passed} passed, ${counts.failed} failed, ${counts.skipped} skipped, ${counts.todo} todo`);
process.exit(counts.failed ? 1 : 0);
