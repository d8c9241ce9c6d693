// The program's cases, written once for every target: what a user does and
// sees, through the primitives of README.md. Coordinates are device pixels;
// the stored layout is scaled by p.scale.
import { Missing, check, checkEq, checkText, medianGap, note, ocrForm, pause, show, waitFor } from './lib/check.js';
import { CAPTION, CONTROLS, ENTRIES, FORM, HELP_CAPTION, HELP_LINES, byName, controlRect, errorText, scaled } from './lib/form.js';
import { BLACK, WHITE, contains, inside, reddish, showRect } from './lib/picture.js';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const isWhite = (c) => c === WHITE;
const isBlack = (c) => c === BLACK;
const bw = (c) => c === BLACK || c === WHITE;
const ERROR_END = ' is not a valid integer value.';

// Whether the driver gives primitive name (reading it throws Missing when not).
function has(p, name) {
  try {
    return typeof p[name] === 'function';
  } catch {
    return false;
  }
}

// The stored controls' rectangles for the window's client area now.
async function storedRects(p) {
  const w = await p.window();
  return Object.fromEntries(CONTROLS.map((c) => [c.name, controlRect(c, w.client, p.scale)]));
}
const inAny = (rects, x, y) => rects.some((r) => contains(r, x, y));

async function pressStart(p, edit1, edit2, edit3) {
  await p.fill('Edit1', edit1);
  await p.fill('Edit2', edit2);
  await p.fill('Edit3', edit3);
  await p.click('Button1');
  await p.hover(null);
}

// The front box once one shows whose caption is caption (any when none), or null.
async function waitBox(p, caption, ms = 3000) {
  let box = null;
  await waitFor(async () => (box = (await p.boxes()).find((b) => !caption || b.caption === caption) || null), ms);
  return box;
}
const waitNoBox = (p, ms = 2000) => waitFor(async () => (await p.boxes()).length === 0, ms);
// Where the focus is once a box has gone: the window manager hands it back
// to the window a few milliseconds after the box's window goes (openbox:
// 2 to 7 ms, with no focus anywhere until then).
async function focusAfterBox(p, want, ms = 1000) {
  await waitFor(async () => (await p.focused()) === want, ms);
  return p.focused();
}

// The show has begun: the controls hidden, the window maximized.
async function waitShow(p, what, ms = 5000) {
  const ok = await waitFor(async () => Object.keys(await p.controls()).length === 0 &&
    (await p.window()).state === 'maximized', ms);
  return check(ok, `${what}: the show starts: the controls hide and the window is maximized`);
}

// The error box for the text of an entry, as a person reads it.
async function expectErrorBox(p, box, text, what) {
  checkEq(box.caption, CAPTION, `${what}: the box's caption`);
  checkText(p, box.text, errorText(text), `${what}: the box's text`, box.readings);
  checkEq(box.icon, 'stop', `${what}: the box's icon`);
  checkEq(box.buttons.map((b) => b.name), ['OK'], `${what}: the box's buttons`);
  check(box.buttons[0] && box.buttons[0].focused, `${what}: the OK button has the focus`);
  check(box.modal, `${what}: the box is modal`);
}

// The picture of a stop sign: red pixels in the box.
function expectStopSign(pic, box, p, what) {
  const red = pic.count(box.frame, reddish);
  check(red > 150 * p.scale * p.scale, `${what}: the box shows a red stop sign (${red} red pixels)`);
}

// The setup state in a picture: the client area black (or white dots)
// outside the controls and what covers it, every control painted.
function expectSetupPicture(pic, w, rects, covers, when) {
  const all = Object.values(rects);
  const other = pic.count(w.client, (c, x, y) => !inAny(all, x, y) && !inAny(covers, x, y) && !bw(c));
  checkEq(other, 0, `${when}: pixels of the client area ${showRect(w.client)} outside the controls neither black nor a white dot`);
  for (const [name, r] of Object.entries(rects)) {
    if (covers.some((c) => inside(r, c))) continue;
    const painted = pic.count(r, (c) => !isBlack(c));
    check(painted * 10 > r.w * r.h * 6, `${when}: ${name} shows at ${showRect(r)} (${painted} of ${r.w * r.h} pixels not black)`);
  }
}

// Counts of the white pixels in rect outside rects, in a picture.
const whiteIn = (pic, rect, rects = []) => pic.count(rect, (c, x, y) => isWhite(c) && !inAny(rects, x, y));

// Waits for the white pixels of rect to change from picture `from`, polling; the new picture or null.
async function nextTick(p, rect, from, ms, rects = []) {
  const n = whiteIn(from, rect, rects);
  let pic = null;
  const ok = await waitFor(async () => whiteIn(pic = await p.capture(rect), rect, rects) !== n, ms);
  return ok ? pic : null;
}

// The next tick on a slow beat, read once the browser or the system has
// shown all of it: a capture can come while a tick's pixels are still on
// their way to the screen, and the rest would count in the next.
async function wholeTick(p, rect, from, ms) {
  const seen = await nextTick(p, rect, from, ms);
  if (!seen) return null;
  await pause(150);
  return p.capture(rect);
}

// The show of `dots` a tick on a beat slow enough for captures of the whole
// client area: they are slower during the show than before it, so one is
// timed there, and where it came too close to the beat the program starts
// again (restart() gives a new one) on a slower beat. { p, beat, c }, or
// null when the show did not start.
async function showOnSlowBeat(p, restart, at, dots, least) {
  let beat = least;
  for (let again = false; ; again = true) {
    await pressStart(p, String(beat), String(dots), '0');
    if (!(await waitShow(p, at))) return null;
    const c = (await p.window()).client;
    const start = performance.now();
    await p.capture(c);
    const took = performance.now() - start;
    const enough = Math.ceil((3 * took + 500) / 100) * 100;
    if (enough <= beat || again) return { p, beat, c };
    note(`${at}: a capture of the show took ${Math.round(took)} ms; the show starts again on a beat of ${enough} ms`);
    beat = enough;
    await p.end();
    p = await restart();
  }
}

// The times the white pixels of rect grew, over ms: a tick's time is the
// middle between the capture before it and the one that saw it.
async function tickTimes(p, rect, rects, ms) {
  const times = [];
  let before = await p.now(), last = whiteIn(await p.capture(rect), rect, rects);
  const end = before + ms;
  while (before < end) {
    const pic = await p.capture(rect);
    const t = await p.now();
    const n = whiteIn(pic, rect, rects);
    if (n > last) times.push((before + t) / 2);
    last = n, before = t;
  }
  return times;
}

// The height of the dark ink in a picture of light ground: a text's height.
function inkHeight(pic) {
  let first = -1, last = -1;
  for (let y = pic.where.y; y < pic.where.y + pic.height; ++y)
    if (pic.count({ x: pic.where.x, y, w: pic.width, h: 1 }, (c) => ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255) < 300) > 0) {
      if (first < 0) first = y;
      last = y;
    }
  return first < 0 ? 0 : last - first + 1;
}

const shrink = (r, by) => ({ x: r.x + by, y: r.y + by, w: r.w - 2 * by, h: r.h - 2 * by });

// The icon as stored: res/velmora-icon.txt, 32 rows of '.' black, 'g' light grey, 'W' white.
function storedIcon() {
  const rows = readFileSync(join(here, '../../res/velmora-icon.txt'), 'utf8').split('\n').filter((r) => r.length);
  return rows.map((r) => [...r].map((c) => (c === 'W' ? 0xffffff : c === 'g' ? 0xc0c0c0 : 0x000000)));
}

// A window's setup state, read: place, size, texts, controls at their places.
async function expectSetupState(p, when) {
  const w = await p.window();
  const s = p.scale;
  checkEq(w.caption, CAPTION, `${when}: the caption`);
  checkEq([w.frame.x, w.frame.y], [scaled(FORM.left, s), scaled(FORM.top, s)], `${when}: the window's place`);
  checkEq([w.client.w, w.client.h], [scaled(FORM.clientWidth, s), scaled(FORM.clientHeight, s)], `${when}: the client area's size`);
  checkEq(w.state, 'normal', `${when}: the window's state`);
  const shown = await p.controls();
  for (const c of CONTROLS) {
    const r = controlRect(c, w.client, s), e = shown[c.name];
    if (!check(e, `${when}: ${c.name} shows at ${showRect(r)}`)) continue;
    check(Math.abs(e.w - r.w) <= 2 && Math.abs(e.h - r.h) <= 2, `${when}: ${c.name}'s size ${showRect(e)}, stored ${showRect(r)}`);
  }
  return { w, shown };
}

// The client area of window w fills its screen below the title bar.
const fillsScreen = ({ client: c, screen: s }, scale) =>
  c.x === s.x && c.w === s.w && c.y + c.h === s.y + s.h && c.y - s.y < 60 * scale;

// On a small screen: the page fills it, and what the user must reach lies on
// it and takes the pointer (`click`) or a finger (`tap`); the show fills it
// and the close box ends the program.
async function reachable(p, screen, on, press) {
  const w = await p.window();
  checkEq([w.screen.w, w.screen.h], [screen.w, screen.h], `${on}: the page is laid out on the whole screen`);
  check(inside(w.frame, w.screen), `${on}: the window ${showRect(w.frame)} lies on the screen ${showRect(w.screen)}`);
  check(w.closeBox && inside(w.closeBox, w.screen), `${on}: the close box ${showRect(w.closeBox)} lies on the screen`);
  const shown = await p.controls();
  for (const c of CONTROLS)
    check(shown[c.name] && inside(shown[c.name], w.screen), `${on}: ${c.name} ${showRect(shown[c.name])} lies on the screen`);
  await p.shot();
  for (const [name, text] of [['Edit1', '700'], ['Edit2', '300'], ['Edit3', '0']]) {
    await p[press](name);
    await p.type(text);
    checkEq((await p.controls())[name].text, text, `${on}: ${name} after a ${press} and typing`);
  }
  await p[press]('BitBtn1');
  const box = await waitBox(p, HELP_CAPTION);
  if (check(box, `${on}: a ${press} on BitBtn1 opens the help box`)) {
    check(inside(box.frame, w.screen), `${on}: the help box ${showRect(box.frame)} lies on the screen`);
    await p[press]('box:OK');
    check(await waitNoBox(p), `${on}: a ${press} on OK closes it`);
  }
  await p[press]('Button1');
  if (await waitShow(p, on)) {
    const s = await p.window();
    check(fillsScreen(s, p.scale), `${on}: the show's client area ${showRect(s.client)} fills the screen ${showRect(s.screen)} below the title bar`);
    await pause(1500);
    const pic = await p.capture(s.client);
    check(whiteIn(pic, s.client) >= 300, `${on}: the dots fall (${whiteIn(pic, s.client)} white device pixels)`);
  }
  await p[press]('close');
  checkEq(await p.waitExit(3000), 0, `${on}: a ${press} on the close box ends the program with`);
}

// Clicks the window's close box in each state and checks that the program
// ends at once with 0, and is silent after.
async function closeByTheCloseBox(t, states) {
  for (const state of states) {
    const what = `the close box ${state === 'setup' ? 'in the setup state' : state === 'show' ? 'during the show' : `with the ${state} open`}`;
    const p = await t.start();
    if (state === 'show') {
      await pressStart(p, '50', '200', '300');
      if (!(await waitShow(p, what))) continue;
      await pause(500);
    } else if (state === 'error box') {
      await pressStart(p, '50', '200', 'bad');
      if (!check(await waitBox(p, CAPTION), `${what}: the box opens`)) continue;
    } else if (state === 'help box') {
      await p.click('BitBtn1');
      if (!check(await waitBox(p, HELP_CAPTION), `${what}: the box opens`)) continue;
    }
    const start = performance.now();
    await p.close('close-box');
    const status = await p.waitExit(3000);
    const took = performance.now() - start;
    checkEq(status, 0, `${what}: the exit status`);
    check(took < 1500, `${what}: the program ended ${Math.round(took)} ms after the click`);
    if (state === 'show') {
      const n = (await p.beeps()).length;
      await pause(800);
      checkEq((await p.beeps()).length, n, `${what}: beeps after the end`);
    }
    await p.end();
  }
}

export const cases = [
  {
    name: 'setup',
    summary: 'the window at its place, caption, icon, controls and texts, black client area, first focus',
    async run(t) {
      const p = await t.start();
      const { w, shown } = await expectSetupState(p, 'at start');
      for (const c of CONTROLS)
        if (shown[c.name]) {
          if (c.kind === 'entry') checkEq(shown[c.name].text, '', `${c.name}'s text at start`);
          else check(shown[c.name].text.includes(c.text), `${c.name}'s caption ${show(shown[c.name].text)} holds ${show(c.text)}`);
        }
      await pause(300);
      const pic = await p.shot();
      const rects = await storedRects(p);
      expectSetupPicture(pic, w, rects, [], 'the setup picture');
      const around = [{ x: w.frame.x - 2, y: w.frame.y + 20 }, { x: w.frame.x + 20, y: w.frame.y - 2 }];
      for (const pt of around) check(!isBlack(pic.at(pt.x, pt.y)), `the screen around the window at ${pt.x},${pt.y} is not black`);
      // The help button's glyph, a question mark, at its left beside the caption.
      const bb = rects.BitBtn1, face = pic.at(bb.x + 3, bb.y + Math.floor(bb.h / 2));
      const marks = pic.count({ x: bb.x + 3, y: bb.y + 3, w: scaled(20, p.scale), h: bb.h - 6 }, (c) => c !== face);
      check(marks >= 15, `BitBtn1 shows a glyph at its left (${marks} marked pixels)`);
      // The icon: the 32x32 open hand.
      const icon = await p.icon();
      if (check(icon, 'the window has an icon')) {
        const grid = storedIcon();
        let wrong = 0, clear = 0;
        for (let y = 0; y < 32; ++y)
          for (let x = 0; x < 32; ++x) {
            if (icon.at(x, y) !== grid[y][x]) ++wrong;
            if (icon.alpha(x, y) !== 255) ++clear;
          }
        checkEq(wrong, 0, 'pixels of the 32x32 icon that differ from the open hand');
        checkEq(clear, 0, 'pixels of the icon that are not opaque');
      }
      if (has(p, 'title')) checkEq(await p.title(), CAPTION, 'the program\'s title in the taskbar');
      checkEq(await p.focused(), 'Button1', 'the focus at start');
      // Enter at start presses the start button: with the entries empty the start fails.
      await p.key('Enter');
      const box = await waitBox(p, CAPTION);
      if (check(box, 'Enter at start presses the start button: the error box opens')) {
        checkText(p, box.text, errorText(''), 'the box after Enter at start', box.readings);
        await p.key('Enter');
        check(await waitNoBox(p), 'the box closes on Enter');
        checkEq(await focusAfterBox(p, 'Button1'), 'Button1', 'after the box, the focus');
      }
      checkEq(await p.log(), [], 'what the program reported');
    },
  },
  {
    name: 'frame',
    summary: 'the outer frame is 169x143 at 192,114 with its borders on every side',
    async run(t) {
      const p = await t.start();
      const w = await p.window();
      checkEq(w.frame, { x: FORM.left, y: FORM.top, w: FORM.width, h: FORM.height }, 'the frame');
      const left = w.client.x - w.frame.x, right = w.frame.x + w.frame.w - (w.client.x + w.client.w);
      const bottom = w.frame.y + w.frame.h - (w.client.y + w.client.h);
      checkEq([left, right, bottom], [4, 4, 4], 'the left, right and bottom borders');
      // What shows: the screen's own colour right up to the frame on every side.
      const pic = await p.capture();
      const f = w.frame, my = f.y + (f.h >> 1), mx = f.x + (f.w >> 1);
      const ground = pic.at(f.x - 3, my);
      for (const [x, y, side] of [[f.x - 1, my, 'left'], [f.x + f.w, my, 'right'], [mx, f.y - 1, 'top'], [mx, f.y + f.h, 'bottom']])
        checkEq(pic.at(x, y).toString(16), ground.toString(16), `the screen just ${side} of the frame at ${x},${y}`);
      for (const [x, y, side] of [[f.x, my, 'left'], [f.x + f.w - 1, my, 'right'], [mx, f.y, 'top'], [mx, f.y + f.h - 1, 'bottom']])
        check(pic.at(x, y) !== ground, `the frame's ${side} edge at ${x},${y} is painted`);
    },
  },
  {
    name: 'tab-order',
    summary: 'Tab and Shift+Tab walk the controls; a digit lands in the focused entry; Enter and Space press; Escape stays',
    async run(t) {
      // A step: the key, the entry a typed digit then lands in ('' on a
      // button), the key that then presses the button, what opens (null: the show).
      const walks = [
        ['Tab', [['Tab', 'Edit1'], ['Tab', 'Edit2'], ['Tab', '', 'Space', HELP_CAPTION], ['Tab', 'Edit3'], ['Tab', ''],
                 ['Tab', 'Edit1'], ['Shift+Tab', '', 'Enter', null]]],
        ['Shift+Tab', [['Shift+Tab', 'Edit3'], ['Shift+Tab', '', 'Enter', HELP_CAPTION], ['Shift+Tab', 'Edit2'],
                       ['Shift+Tab', 'Edit1'], ['Shift+Tab', '', 'Space', null]]],
      ];
      for (const [walk, steps] of walks) {
        const p = await t.start();
        await p.key('Escape');
        await pause(300);
        check((await p.exitStatus()) === undefined && Object.keys(await p.controls()).length === 5, `${walk} walk: Escape leaves the window open`);
        let n = 0;
        for (const [key, landsIn, press, opens] of steps) {
          const what = `${walk} walk, step ${++n} (${key})`;
          await p.key(key);
          const before = await p.controls();
          // A digit of its own a step: an entry reached by Tab has its text selected, and the same digit would change nothing.
          await p.type(String(n % 10));
          const after = await waitFor(async () => {
            const now = await p.controls();
            return landsIn ? now[landsIn] && now[landsIn].text !== before[landsIn].text : false;
          }, landsIn ? 1000 : 150);
          const now = await p.controls();
          const changed = ENTRIES.filter((e) => now[e] && before[e] && now[e].text !== before[e].text).join(',');
          checkEq(changed, landsIn, `${what}: the entries a typed digit changed (${after ? 'seen' : 'waited'})`);
          if (!landsIn) check(/^(Button1|BitBtn1)$/.test(await p.focused()), `${what}: the focus is on a button: ${show(await p.focused())}`);
          if (!press) continue;
          await p.key(press);
          if (opens) {
            const box = await waitBox(p, opens);
            if (check(box, `${what}: ${press} presses the focused help button`)) {
              await p.key('Enter');
              check(await waitNoBox(p), `${what}: the box closes on Enter`);
              checkEq(await p.focused(), 'BitBtn1', `${what}: the focus after the box`);
            }
          } else {
            await waitShow(p, `${what}: ${press} presses the focused start button`);
          }
        }
        await p.end();
      }
    },
  },
  {
    name: 'hints',
    summary: 'each control\'s hint near the pointer; Edit2\'s after about 500 ms, gone about 2500 ms later',
    async run(t) {
      const p = await t.start();
      for (const name of ['Edit2', 'Button1', 'Edit1', 'BitBtn1', 'Edit3']) {
        const k = byName[name], what = `the hint of ${name}`;
        await p.hover(null);
        await pause(700);
        const rested = await p.hover(name);
        let hint = null;
        await waitFor(async () => (hint = await p.hint()), 3000);
        const shownAt = await p.now();
        if (!check(hint, `${what} shows when the pointer rests on it`)) continue;
        checkEq(hint.text.trim(), k.hint, `${what}: its text`);
        const r = (await storedRects(p))[name];
        check(Math.abs(hint.x - r.x) < 150 * p.scale && Math.abs(hint.y - r.y) < 150 * p.scale, `${what} shows near the pointer, at ${showRect(hint)}`);
        if (name !== 'Edit2') continue;
        const pic = await p.shot();
        const lit = pic.count(hint, (c) => !isBlack(c));
        check(lit * 2 > hint.w * hint.h, `the hint's face is on the screenshot (${lit} of ${hint.w * hint.h} pixels not black)`);
        const shown = shownAt - rested;
        check(shown >= 350 && shown <= 1200, `${what} showed ${Math.round(shown)} ms after the pointer rested`);
        await waitFor(async () => !(await p.hint()), 5000);
        const stayed = (await p.now()) - shownAt;
        check(!(await p.hint()), `${what} hides by itself`);
        check(stayed >= 2000 && stayed <= 3500, `${what} stayed ${Math.round(stayed)} ms`);
        note(`the hint of Edit2 showed ${Math.round(shown)} ms after the pointer rested and stayed ${Math.round(stayed)} ms`);
      }
      await p.hover(null);
    },
  },
  {
    name: 'conversion-rejected',
    summary: 'every text the conversion rejects gives the error box quoting the whole text, and leaves the setup state',
    async run(t) {
      const p = await t.start();
      // [the text, the entry that holds it]; the others hold good numbers.
      const rows = [['abc', 'Edit1'], ['100 ', 'Edit1'], ['', 'Edit1'], [' ', 'Edit1'], ['\t5', 'Edit1'], ['2147483648', 'Edit1'],
        ['-2147483649', 'Edit1'], ['$100000000', 'Edit1'], ['0x1FFFFFFFF', 'Edit1'], ['--5', 'Edit1'], ['+-5', 'Edit1'],
        ['-', 'Edit1'], ['+', 'Edit1'], ['$', 'Edit1'], ['0x', 'Edit1'], ['x', 'Edit1'], ['$G', 'Edit1'], ['1 2', 'Edit1'],
        ['5.0', 'Edit1'], ['Снег', 'Edit1'], ['1e3', 'Edit3'], ['abc', 'Edit3']];
      const closers = ['Enter', 'Space', 'Escape'];
      let n = 0;
      for (const [text, entry] of rows) {
        const what = `${entry} ${show(text)}`;
        await pressStart(p, entry === 'Edit1' ? text : '0', '0', entry === 'Edit3' ? text : '0');
        const box = await waitBox(p, CAPTION);
        if (!check(box, `${what}: the error box opens`)) {
          if (Object.keys(await p.controls()).length === 0) return;  // the show started: nothing more to ask
          continue;
        }
        await expectErrorBox(p, box, text, what);
        if (n === 0) expectStopSign(await p.shot(), box, p, what);
        const key = closers[n++ % closers.length];
        await p.key(key);
        check(await waitNoBox(p), `${what}: the box closes on ${key}`);
        checkEq(await focusAfterBox(p, 'Button1'), 'Button1', `${what}: after the box, the focus`);
        checkEq(Object.keys(await p.controls()).sort(), CONTROLS.map((c) => c.name).sort(), `${what}: the controls that show after the box`);
        checkEq((await p.window()).state, 'normal', `${what}: the window's state after the box`);
      }
    },
  },
  {
    name: 'conversion-accepted',
    summary: 'every text the conversion accepts starts the show; as the dot count it draws that many dots a tick',
    // Sixteen starts of the program: about 65 s in WebKit on two idle cores,
    // and over 120 s on two busy ones.
    bound: 300000,
    async run(t) {
      // As the dot count: the dots one tick draws, at a tick a second.
      const counts = [[' 100', 100], ['$64', 100], ['x64', 100], ['X64', 100], ['0x64', 100], ['0X64', 100], ['+100', 100],
        ['$000000001', 1], ['$0000000C8', 200], ['  7', 7]];
      for (const [text, dots] of counts) {
        const what = `dot count ${show(text)}`;
        const p = await t.start();
        await pressStart(p, '1000', text, '0');
        if (!(await waitShow(p, what))) continue;
        check((await p.boxes()).length === 0, `${what}: no box opens`);
        const client = (await p.window()).client;
        const first = await nextTick(p, client, await p.capture(client), 3000);
        if (!check(first, `${what}: a tick draws`)) continue;
        await pause(300);
        const a = await p.capture(client);
        const b = await nextTick(p, client, a, 2000);
        if (!check(b, `${what}: a second tick draws`)) continue;
        const drawn = whiteIn(b, client) - whiteIn(a, client);
        check(drawn <= dots && drawn >= Math.floor(dots * 0.97), `${what}: one tick made ${drawn} new white pixels, for ${dots} dots`);
        await p.end();
      }
      // As the period of the snowfall: the show starts, and a period this
      // long (a negative number is a period of nearly 50 days) never ticks.
      for (const text of ['2147483647', '-2147483648', '-1', '$FFFFFFFF', '-$10', '0']) {
        const what = `snowfall period ${show(text)}`;
        const p = await t.start();
        await pressStart(p, text, '500', '0');
        if (!(await waitShow(p, what))) continue;
        await pause(1000);
        const client = (await p.window()).client;
        checkEq(whiteIn(await p.capture(client), client), 0, `${what}: white pixels 1 s into the show`);
        await p.end();
      }
    },
  },
  {
    name: 'error-box',
    summary: 'a failed start: the box, no input to the window, the timers tick under it, the focus back after it',
    async run(t) {
      const p = await t.start();
      await pressStart(p, 'abc', '200', '1000');
      const box = await waitBox(p, CAPTION);
      if (!check(box, 'the error box opens')) return;
      await expectErrorBox(p, box, 'abc', 'the box');
      const w = await p.window();
      const rects = await storedRects(p), all = Object.values(rects);
      const covers = [box.frame];
      const open = (x, y) => !inAny(all, x, y) && !inAny(covers, x, y);
      // The timers tick under the box: dots fall on the small window's black
      // area, never on a control, and the beep sounds at its stored 500 ms.
      const t0 = await p.now();
      const first = await p.shot();
      expectStopSign(first, box, p, 'the box');
      await pause(1300);
      const second = await p.shot('with-snow');
      const t1 = await p.now();
      const before = first.count(w.client, (c, x, y) => open(x, y) && isWhite(c));
      const after = second.count(w.client, (c, x, y) => open(x, y) && isWhite(c));
      check(after > before + 100 * p.scale, `dots fall while the box is open: ${before} then ${after} white pixels`);
      for (const [name, r] of Object.entries(rects))
        checkEq(first.count(r, (c, x, y) => second.at(x, y) !== c), 0, `pixels of ${name} that changed while the box was open`);
      const beeps = (await p.beeps()).filter((b) => b >= t0 && b <= t1);
      const gap = medianGap(beeps);
      check(beeps.length >= 2 && gap >= 400 && gap <= 625, `${beeps.length} beeps while the box was open, median gap ${Math.round(gap)} ms`);
      expectSetupPicture(second, w, rects, covers, 'under the box');
      // The window takes no input while the box is open.
      await p.click({ x: rects.Edit2.x + 10, y: rects.Edit2.y + 10 });
      await p.type('7');
      await p.click({ x: rects.Button1.x + 10, y: rects.Button1.y + 10 });
      await p.hover(null);
      await pause(300);
      const now = await p.controls();
      checkEq(ENTRIES.map((e) => now[e] && now[e].text), ['abc', '200', '1000'], 'the entries after a click and a digit while the box was open');
      checkEq((await p.boxes()).length, 1, 'boxes open after a second click on the start button');
      checkEq(await p.focused(), 'box:OK', 'after the clicks, the focus');
      await p.key('Enter');
      check(await waitNoBox(p), 'the box closes on Enter');
      checkEq(await focusAfterBox(p, 'Button1'), 'Button1', 'after the box, the focus');
      await p.fill('Edit2', '5');
      check(await waitFor(async () => (await p.controls()).Edit2.text === '5', 1000), 'after the box, typing into Edit2 shows');
    },
  },
  {
    name: 're-arm',
    summary: 'a start failing on Edit3 runs the snowfall at the new period; an unchanged period is not restarted, a changed one is',
    async run(t) {
      const p = await t.start();
      const rects = Object.values(await storedRects(p));
      const client = (await p.window()).client;
      const watch = async (ms) => tickTimes(p, client, [...rects, ...(await p.boxes()).map((b) => b.frame)], ms);
      // Fails at Edit3: the snowfall already runs at 2000 ms.
      await pressStart(p, '2000', '15', 'bad');
      const pressed = await p.now();
      if (!check(await waitBox(p, CAPTION), 'the start fails on Edit3')) return;
      let ticks = await watch(4300);
      const gaps = ticks.map((x, i) => (i ? x - ticks[i - 1] : x - pressed));
      check(ticks.length >= 2 && gaps.every((g) => Math.abs(g - 2000) < 250), `the snowfall ticks every 2000 ms from the press: ${show(gaps.map(Math.round))}`);
      if (!ticks.length) return;
      // A changed period restarts the timer: Edit1 700, pressed 500 ms after a tick.
      await p.key('Enter');
      await waitNoBox(p);
      await p.fill('Edit1', '700');
      let last = ticks[ticks.length - 1];
      const phase = async (at) => {
        for (;;) {
          const now = await p.now();
          const since = (now - last) % 2000;
          if (since >= at && since < at + 100) return;
          await pause(10);
        }
      };
      await phase(500);
      // A press is timed when its click is delivered: a driver takes a while
      // to find the button and move there (about 150 ms in WebKit's).
      const aiming = await p.now();
      await p.click('Button1');
      const second = await p.now();
      const lag = second - aiming;
      await p.hover(null);
      if (!check(await waitBox(p, CAPTION), 'the second start fails on Edit3 too')) return;
      ticks = await watch(2300);
      const after = ticks.map((x) => x - second);
      check(after.length >= 2 && Math.abs(after[0] - 700) < 200 && Math.abs(after[1] - 1400) < 250,
        `after Edit1 changed to 700, the ticks come 700 and 1400 ms after the press: ${show(after.map(Math.round))}`);
      if (!after.length) return;
      // An unchanged period does not: Edit1 still 700, pressed 300 ms after a tick.
      await p.key('Enter');
      await waitNoBox(p);
      await p.fill('Edit3', '0');
      last = ticks[ticks.length - 1];
      const aim = (((300 - lag) % 700) + 700) % 700;
      for (;;) {
        const since = ((await p.now()) - last) % 700;
        if (since >= aim && since < aim + 60) break;
        await pause(5);
      }
      await p.click('Button1');
      const third = await p.now();
      await p.hover(null);
      if (!(await waitShow(p, 'the third start'))) return;
      const big = (await p.window()).client;
      const firstTick = await tickTimes(p, big, [], 900);
      const next = firstTick.length ? firstTick[0] - third : -1;
      check(next > 0 && next < 600, `with Edit1 unchanged, the next tick came ${Math.round(next)} ms after the press, on the old beat (about ${Math.round(700 - (third - last) % 700)} ms), not 700 ms after`);
    },
  },
  {
    name: 'many-dots',
    summary: '20,000 dots a tick on the small window: the black area fills, the controls stay untouched',
    async run(t) {
      const p = await t.start();
      await pressStart(p, '100', '20000', 'bad');
      const box = await waitBox(p, CAPTION);
      if (!check(box, 'the start fails on the beep period')) return;
      await pause(300);
      const w = await p.window();
      const rects = await storedRects(p), all = Object.values(rects);
      const open = (x, y) => !inAny(all, x, y) && !inAny([box.frame], x, y);
      const before = await p.capture();
      await pause(800);
      const after = await p.shot();
      const area = after.count(w.client, (c, x, y) => open(x, y));
      const white = after.count(w.client, (c, x, y) => open(x, y) && isWhite(c));
      check(white * 10 > area * 8, `the snow covers the black area: ${white} of ${area} pixels white`);
      checkEq(after.count(w.client, (c, x, y) => open(x, y) && !bw(c)), 0, 'pixels outside the controls neither black nor white');
      for (const [name, r] of Object.entries(rects))
        checkEq(before.count(r, (c, x, y) => after.at(x, y) !== c), 0, `pixels of ${name} the snow changed`);
      expectSetupPicture(after, w, rects, [box.frame], 'under the snow');
    },
  },
  {
    name: 'maximize-clears',
    summary: 'the good start after a failed one maximizes the window black: the old dots are gone',
    async run(t) {
      const p = await t.start();
      await pressStart(p, '100', '500', 'bad');
      if (!check(await waitBox(p, CAPTION), 'the first start fails')) return;
      await pause(800);
      const w = await p.window();
      const rects = Object.values(await storedRects(p));
      const small = whiteIn(await p.capture(w.client), w.client, rects);
      check(small > 100 * p.scale, `dots fell on the small window: ${small}`);
      await p.key('Enter');
      await waitNoBox(p);
      await p.fill('Edit1', '3000');  // a changed period: the next tick is 3 s away
      await p.fill('Edit3', '0');
      await p.click('Button1');
      await p.hover(null);
      if (!(await waitShow(p, 'the second start'))) return;
      const big = (await p.window()).client;
      const pic = await p.shot();
      checkEq(whiteIn(pic, big), 0, 'white pixels on the maximized window before its first tick');
      checkEq(pic.count(big, isBlack), big.w * big.h, `black pixels of the client area ${showRect(big)}`);
    },
  },
  {
    name: 'show',
    summary: 'the show fills the screen, black and white only; a tick\'s dots are that many new white single pixels',
    async run(t) {
      const p = await t.start();
      await pressStart(p, '500', '300', '0');
      if (!(await waitShow(p, 'the start'))) return;
      checkEq((await p.boxes()).length, 0, 'boxes open');
      const w = await p.window();
      const c = w.client, s = w.screen;
      check(c.x === s.x && c.w === s.w && c.y + c.h === s.y + s.h && c.y - s.y < 60 * p.scale,
        `the client area ${showRect(c)} fills the screen ${showRect(s)} below the title bar`);
      // Two ticks apart: the second's dots are new white pixels, each alone, where there was black.
      const first = await nextTick(p, c, await p.capture(c), 3000);
      if (!check(first, 'a tick draws')) return;
      await pause(200);
      const a = await p.capture(c);
      const b = await nextTick(p, c, a, 2000);
      if (!check(b, 'the next tick draws')) return;
      let fresh = 0, touching = 0, gone = 0;
      const isNew = (x, y) => isWhite(b.at(x, y)) && a.at(x, y) === BLACK;
      b.count(c, (col, x, y) => {
        if (isWhite(a.at(x, y)) && !isWhite(col)) ++gone;
        if (!isNew(x, y)) return false;
        ++fresh;
        if (isNew(x + 1, y) || isNew(x, y + 1)) ++touching;
        return false;
      });
      check(fresh <= 300 && fresh >= 290, `a tick of 300 dots made ${fresh} new white pixels`);
      check(touching <= 2, `new white pixels side by side: ${touching}`);
      checkEq(gone, 0, 'white pixels that went from one tick to the next');
      checkEq(b.count(c, (col) => !bw(col)), 0, 'pixels of the client area neither black nor white');
      const pic = await p.shot();
      await pause(2000);
      const later = await p.shot('later');
      check(whiteIn(later, c) > whiteIn(pic, c) + 900, `the dots build up: ${whiteIn(pic, c)} then ${whiteIn(later, c)}`);
      checkEq(Object.keys(await p.controls()), [], 'the controls that show');
    },
  },
  {
    name: 'show-counts',
    summary: 'a dot count of 0, none, below 0 or not a number draws nothing and opens no box',
    async run(t) {
      for (const count of ['0', '', '-5', 'abc', '5 ']) {
        const what = `dot count ${show(count)}`;
        const p = await t.start();
        await pressStart(p, '50', count, '0');
        if (!(await waitShow(p, what))) continue;
        await pause(800);
        const c = (await p.window()).client;
        const pic = await p.capture(c);
        checkEq(pic.count(c, isBlack), c.w * c.h, `${what}: black pixels of the client area ${showRect(c)} after 800 ms`);
        checkEq((await p.boxes()).length, 0, `${what}: boxes open`);
        await p.end();
      }
    },
  },
  {
    name: 'show-repaint',
    summary: 'a repaint of the whole window clears the dots and new ones fall; at normal size the controls stay hidden',
    async run(t) {
      const p = await t.start();
      await pressStart(p, '100', '2000', '0');
      if (!(await waitShow(p, 'the start'))) return;
      await pause(1000);
      const count = async () => {
        const c = (await p.window()).client;
        return whiteIn(await p.capture(c), c);
      };
      let done = 0;
      if (has(p, 'minimize') && has(p, 'restore')) {
        const b = await count();
        await p.minimize();
        check(await waitFor(async () => (await p.window()).state === 'minimized', 3000), 'minimized');
        await p.restore();
        check(await waitFor(async () => (await p.window()).state === 'maximized', 3000), 'restored, still maximized');
        const left = await count();
        check(left < b / 3, `the restore cleared the dots: ${left} after ${b}`);
        await pause(600);
        check((await count()) > left, 'new dots fall after the restore');
        ++done;
      }
      if (has(p, 'resizeScreen')) {
        const b = await count();
        const s = (await p.window()).screen;
        await p.resizeScreen(Math.round(s.w * 0.85), Math.round(s.h * 0.85));
        await pause(60);
        const w = await p.window();
        const left = await count();
        check(left < b / 3, `the new screen size cleared the dots: ${left} after ${b}`);
        check(w.client.w === w.screen.w && w.client.y + w.client.h === w.screen.y + w.screen.h,
          `the client area ${showRect(w.client)} fills the new screen ${showRect(w.screen)}`);
        await pause(600);
        check((await count()) > left + 1000, 'new dots fall after the new size');
        await p.resizeScreen(s.w, s.h);
        ++done;
      }
      if (has(p, 'expose')) {
        // Another window shown over part of it and taken away: the dots there go, the others stay.
        const c = (await p.window()).client;
        const part = { x: c.x + Math.round(100 * p.scale), y: c.y + Math.round(100 * p.scale), w: 600, h: 400 };
        const a = await p.capture(c);
        await p.expose(part);
        await pause(100);
        const b = await p.capture(c);
        const inA = whiteIn(a, part), inB = whiteIn(b, part);
        check(inB < inA / 3, `the exposed part was cleared: ${inA} dots, then ${inB}`);
        check(whiteIn(b, c) - inB >= whiteIn(a, c) - inA, 'the dots outside the exposed part stay');
        ++done;
      }
      if (has(p, 'unmaximize')) {
        await p.unmaximize();
        check(await waitFor(async () => (await p.window()).state === 'normal', 3000), 'back at its normal size');
        const w = await p.window();
        checkEq([w.client.w, w.client.h], [scaled(FORM.clientWidth, p.scale), scaled(FORM.clientHeight, p.scale)], 'the client area at normal size');
        checkEq(Object.keys(await p.controls()), [], 'the controls that show at normal size');
        await pause(500);
        const pic = await p.capture(w.client);
        check(whiteIn(pic, w.client) > 0, 'dots fall on the window at normal size');
        checkEq(pic.count(w.client, (c) => !bw(c)), 0, 'pixels at normal size neither black nor white');
        ++done;
      }
      if (has(p, 'leaveFullscreen')) {
        await p.leaveFullscreen();
        await pause(600);
        const w = await p.window();
        const pic = await p.shot('windowed');
        check(w.state === 'maximized' && w.client.w === w.screen.w, `out of fullscreen the window still fills the screen: ${showRect(w.client)}`);
        checkEq(pic.count(w.client, (c) => !bw(c)), 0, 'out of fullscreen, pixels neither black nor white');
        checkEq(Object.keys(await p.controls()), [], 'out of fullscreen, the controls that show');
        checkEq(await p.exitStatus(), undefined, 'out of fullscreen, the exit status (the show goes on)');
        ++done;
      }
      if (!done) p.minimize();  // reports what the driver lacks
    },
  },
  {
    name: 'show-keys',
    summary: 'keys during the show reach no hidden control: the dots keep their rate, no box, no control, the show goes on',
    async run(t) {
      const p = await t.start();
      await pressStart(p, '50', '3', '0');
      if (!(await waitShow(p, 'the show of 3 dots a tick'))) return;
      await pause(300);
      const rate = async () => {
        const c = (await p.window()).client;
        const a = await p.capture(c);
        await pause(1000);
        return whiteIn(await p.capture(c), c) - whiteIn(a, c);
      };
      const before = await rate();
      check(before > 20 && before < 80, `about 60 dots a second at 3 dots every 50 ms: ${before}`);
      for (let i = 0; i < 6; ++i) {
        await p.key('Tab');
        await p.type('99');
        await p.key('Backspace');
        await p.key('Enter');
        await p.key('Space');
      }
      await p.key('Shift+Tab');
      await p.type('0000');
      await p.key('Escape');
      await pause(300);
      const after = await rate();
      check(after > 20 && after < 80, `after the keys, still about 60 dots a second: ${after}`);
      checkEq((await p.boxes()).length, 0, 'boxes open after the keys');
      checkEq(Object.keys(await p.controls()), [], 'controls that show after the keys');
      checkEq(await p.exitStatus(), undefined, 'the exit status after the keys (the show goes on)');
    },
  },
  {
    name: 'show-look-away',
    summary: 'after the user looks away and back, before the start and during the show, keys reach no hidden control',
    async run(t) {
      const p = await t.start();
      await p.fill('Edit1', '50');
      await p.fill('Edit2', '10');
      await p.fill('Edit3', '0');
      await p.key('Shift+Tab');
      await p.key('Shift+Tab');
      checkEq(await p.focused(), 'Edit2', 'two Shift+Tabs from Edit3');
      await p.lookAway();
      await p.lookBack();
      checkEq(await p.focused(), 'Edit2', 'looking back before the start, the focus');
      await p.click('Button1');
      await p.hover(null);
      if (!(await waitShow(p, 'the start'))) return;
      await p.lookAway();
      await p.lookBack();
      const f = await p.focused();
      check(!CONTROLS.some((c) => c.name === f), `looking back during the show, the focus is on no hidden control: ${show(f)}`);
      // A letter in Edit2 would end the snow; Enter or Space on a button would open a box.
      await p.type('A');
      await p.key('Enter');
      await p.key('Space');
      await pause(300);
      const c = (await p.window()).client;
      const a = await p.capture(c);
      await pause(500);
      check(whiteIn(await p.capture(c), c) > whiteIn(a, c), 'the snow keeps falling after the keys');
      checkEq((await p.boxes()).length, 0, 'boxes open after the keys');
    },
  },
  {
    name: 'help-box',
    summary: 'the help box: caption, four lines, no icon, one OK with the focus, modal; Enter and Escape close it',
    async run(t) {
      const p = await t.start();
      for (const [round, closer] of [[1, 'Enter'], [2, 'Escape'], [3, 'box:OK']]) {
        const what = `round ${round}`;
        await p.click('BitBtn1');
        await p.hover(null);
        const box = await waitBox(p, HELP_CAPTION);
        if (!check(box, `${what}: the help box opens`)) return;
        check(!/\r/.test(box.text), `${what}: the box shows no carriage return`);
        checkEq(box.text.split('\n'), HELP_LINES, `${what}: the text's four lines, their leading spaces kept`);
        checkEq(box.icon, 'none', `${what}: the box's icon`);
        checkEq(box.buttons.map((b) => b.name), ['OK'], `${what}: the box's buttons`);
        check(box.buttons[0] && box.buttons[0].focused, `${what}: the OK button has the focus`);
        check(box.modal, `${what}: the box is modal`);
        const pic = round === 1 ? await p.shot() : await p.capture();
        checkEq(pic.count(box.frame, reddish), 0, `${what}: red pixels in the box (it shows no icon)`);
        if (round === 1) {
          await p.click('Edit1');
          await p.type('5');
        }
        if (closer.startsWith('box:')) await p.click(closer);
        else await p.key(closer);
        check(await waitNoBox(p), `${what}: the box closes on ${closer}`);
        // Read once the box is gone: a box may lie over the entry.
        if (round === 1) checkEq((await p.controls()).Edit1.text, '', `${what}: Edit1 after a click and a digit while the box was open`);
        checkEq(await p.focused(), 'BitBtn1', `${what}: the focus after the box`);
      }
    },
  },
  {
    name: 'long-texts',
    summary: 'error boxes of 5,001 characters and of 2 MB lie on the screen; their first line, last words and OK can be reached',
    async run(t) {
      let words = '', digits = '', huge = '';
      for (let i = 1000; words.length < 5001; ++i) words += `${i} `;
      words = `${words.slice(0, 5000)}x`;
      while (digits.length < 5001) digits += '1234567890';
      digits = digits.slice(0, 5001);
      for (let i = 1000; huge.length < 2 << 20; ++i) huge += `${i} `;
      huge = `${huge.slice(0, (2 << 20) - 1)}9`;
      const squeeze = (s) => s.replace(/\s+/g, ' ').trim();
      for (const [name, text] of [['5,001 characters in numbers and spaces', words], ['one word of 5,001 digits', digits], ['2 MB of numbers and spaces', huge]]) {
        const p = await t.start();
        await p.fill('Edit2', '0');
        await p.fill('Edit3', '0');
        await p.fill('Edit1', text);
        await p.click('Button1');
        await p.hover(null);
        const box = await waitBox(p, CAPTION, 10000);
        if (!check(box, `${name}: the error box opens`)) continue;
        const screen = (await p.window()).screen;
        const message = errorText(text);
        // Where texts are read by OCR they compare in ocrForm, and what is
        // read is what shows: the text's start, its last words below once scrolled to.
        const form = p.textsReadByOcr ? ocrForm : squeeze;
        if (p.textsReadByOcr) {
          const read = ocrForm(box.text), whole = ocrForm(message);
          check(read.length >= Math.min(whole.length, 2000) && whole.startsWith(read), `${name}: the box shows the text from its start (${read.length} of ${whole.length} characters read): ${show(box.text)}`);
        } else {
          check(box.text.length === message.length && box.text === message, `${name}: the box holds the whole text (${box.text.length} of ${message.length} characters)`);
        }
        check(inside(box.frame, screen), `${name}: the box ${showRect(box.frame)} lies on the screen ${showRect(screen)}`);
        if (name.startsWith('5,001')) await p.shot();
        const first = await p.boxLine(box, 'first');
        check(first.text.length >= 10 && form(message).startsWith(form(first.text)), `${name}: the first line reads ${show(first.text)}`);
        check(first.rect && inside(first.rect, box.frame) && inside(first.rect, screen), `${name}: the first line ${showRect(first.rect)} shows within the box ${showRect(box.frame)}`);
        const last = await p.boxLine(box, 'last');
        const end = squeeze(last.text);
        check(end.length >= ERROR_END.length && form(message).endsWith(form(end)), `${name}: the last line reads ${show(last.text)}`);
        check(last.rect && inside(last.rect, box.frame) && inside(last.rect, screen), `${name}: the last line ${showRect(last.rect)} shows within the box ${showRect(box.frame)}`);
        const ok = (await p.boxes())[0].buttons[0];
        check(ok && inside(ok, screen) && inside(ok, box.frame), `${name}: OK ${showRect(ok)} shows within the box on the screen`);
        await p.click('box:OK');
        check(await waitNoBox(p, 5000), `${name}: a click on OK closes the box`);
        await p.end();
      }
    },
  },
  {
    name: 'nul-in-entry',
    summary: 'a text with a NUL pasted into an entry is taken whole: a period fails, and the box quotes the whole text with the NUL shown as U+FFFD; a dot count draws nothing',
    async run(t) {
      // The entry, the text pasted into it; the others hold good texts. A
      // dot count that is no number draws nothing and opens no box: cut at
      // its NUL, "1\0 2" would draw a dot a tick.
      for (const [entry, text] of [['Edit1', '12\0'], ['Edit1', '1\0 2'], ['Edit3', '\u00005'], ['Edit2', '1\0 2']]) {
        const what = `${show(text)} in ${entry}`;
        const p = await t.start();
        const good = { Edit1: '100', Edit2: '10', Edit3: '0' };
        for (const name of ENTRIES) if (name !== entry) await p.fill(name, good[name]);
        await p.click(entry);
        await p.key('Ctrl+A');
        await p.key('Backspace');
        await p.paste(text);
        await p.click('Button1');
        await p.hover(null);
        if (entry === 'Edit2') {
          if (!(await waitShow(p, what))) continue;
          const c = (await p.window()).client;
          await pause(1200);
          checkEq(whiteIn(await p.capture(c), c), 0, `${what}: white pixels after 1,200 ms of ticks every 100 ms`);
          checkEq((await p.boxes()).length, 0, `${what}: boxes open`);
        } else {
          const box = await waitBox(p, CAPTION);
          if (check(box, `${what}: the error box opens`)) await expectErrorBox(p, box, text.replace(/\0/g, '\uFFFD'), what);
          check(Object.keys(await p.controls()).length === 5, `${what}: the setup state stays`);
        }
        await p.end();
      }
    },
  },
  {
    name: 'beep',
    summary: 'the alert at the period from Edit3 (10 ms at least), none at 0, 500 ms after a start failed on Edit1',
    async run(t) {
      const rows = [
        { edit1: '0', edit3: '300', period: 300 },
        { edit1: '0', edit3: '1', period: 10 },  // below 10 ms a timer runs at 10 ms
        { edit1: '0', edit3: '0', period: 0 },
        { edit1: '0', edit3: '2500', period: 2500, watch: 5600 },
        { edit1: 'abc', edit3: '300', fails: true, period: 500 },  // the start fails on Edit1: the stored 500 ms
      ];
      for (const r of rows) {
        const what = `beep period ${show(r.edit3)}${r.fails ? ' after a start that failed on Edit1' : ''}`;
        const p = await t.start();
        await pressStart(p, r.edit1, '0', r.edit3);
        if (r.fails) check(await waitBox(p, CAPTION), `${what}: the error box opens`);
        else if (!(await waitShow(p, what))) continue;
        const t0 = await p.now();
        await pause(r.watch || 2200);
        const t1 = await p.now();
        const times = (await p.beeps()).filter((b) => b >= t0 && b <= t1);
        if (!r.period) {
          checkEq((await p.beeps()).length, 0, `${what}: beeps`);
          await p.end();
          continue;
        }
        const expected = Math.floor((t1 - t0) / r.period), slack = Math.max(1, Math.floor(expected / 10));
        check(times.length + slack >= expected && times.length <= expected + slack,
          `${what}: ${times.length} beeps in ${Math.round(t1 - t0)} ms, about ${expected} expected`);
        const gap = medianGap(times);
        check(gap >= r.period * 0.8 && gap <= r.period * 1.25, `${what}: median gap ${gap.toFixed(1)} ms`);
        note(`${what}: ${times.length} beeps in ${Math.round(t1 - t0)} ms, median gap ${gap.toFixed(1)} ms`);
        await p.end();
      }
    },
  },
  {
    name: 'close-box',
    summary: 'the close box ends the program at once with 0: at setup and in the show',
    run: (t) => closeByTheCloseBox(t, ['setup', 'show']),
  },
  {
    name: 'close-box-with-box',
    summary: 'the close box ends the program at once with 0 while the error box or the help box is open',
    run: (t) => closeByTheCloseBox(t, ['error box', 'help box']),
  },
  {
    name: 'close-keyboard',
    summary: 'Alt+F4 and the window menu\'s Close end the program with 0, at setup and in the show',
    async run(t) {
      for (const way of ['alt-f4', 'window-menu'])
        for (const state of ['setup', 'show']) {
          const what = `${way} ${state === 'setup' ? 'in the setup state' : 'during the show'}`;
          const p = await t.start();
          if (state === 'show') {
            await pressStart(p, '50', '200', '0');
            if (!(await waitShow(p, what))) continue;
          }
          try {
            await p.close(way);
          } catch (e) {
            check(false, `${what}: ${e.message}`);
            continue;
          }
          checkEq(await p.waitExit(3000), 0, `${what}: the exit status`);
          await p.end();
        }
    },
  },
  {
    name: 'close-busy',
    summary: 'at 1 ms and 1,000,000 dots a tick a close still ends the program within a second',
    async run(t) {
      const p = await t.start();
      await pressStart(p, '1', '1000000', '0');
      if (!(await waitShow(p, 'the start'))) return;
      await pause(600);
      const start = performance.now();
      await p.close('close-box');
      const status = await p.waitExit(5000);
      const took = performance.now() - start;
      checkEq(status, 0, 'the exit status');
      check(took < 1000, `the program ended ${Math.round(took)} ms after the click`);
    },
  },
  {
    name: 'density',
    summary: 'at 96, 144 and 192 dpi the window, controls and text scale, and every dot is one white device pixel',
    async run(t) {
      let inkAt96 = 0;
      for (const density of [96, 144, 192]) {
        const at = `at ${density} dpi`;
        let p = await t.start({ density });
        checkEq(p.scale, density / 96, `${at}: the scale`);
        const { shown } = await expectSetupState(p, at);
        if (shown.Button1) check(shown.Button1.text.includes('Пуск'), `${at}: Button1 reads ${show(shown.Button1.text)}`);
        await p.fill('Edit1', '12345');
        await p.key('Tab');
        await pause(200);
        const rects = await storedRects(p);
        const ink = inkHeight(await p.capture(shrink(rects.Edit1, Math.ceil(3 * p.scale))));
        await p.shot(`${density}`);
        if (density === 96) {
          inkAt96 = ink;
          check(ink >= 6, `${at}: the digits are ${ink} pixels high`);
        } else if (inkAt96) {
          const ratio = ink / inkAt96;
          check(Math.abs(ratio - p.scale) <= 0.25, `${at}: the digits are ${ink} pixels high, ${inkAt96} at 96 dpi`);
        }
        // The show: a tick of 500 dots makes 500 new white device pixels, nothing grey.
        const started = await showOnSlowBeat(p, () => t.start({ density }), at, 500, 1000);
        if (!started) continue;
        const { beat, c } = started;
        p = started.p;
        const first = await wholeTick(p, c, await p.capture(c), beat + 2000);
        const a = first && await p.capture(c);
        const b = first && await wholeTick(p, c, a, beat + 1000);
        const drawn = b ? whiteIn(b, c) - whiteIn(a, c) : 0;
        check(drawn <= 500 && drawn >= 485, `${at}: a tick of 500 dots made ${drawn} new white device pixels`);
        if (a) checkEq(a.count(c, (col) => !bw(col)), 0, `${at}: device pixels of the show neither black nor white`);
        await p.end();
      }
    },
  },
  {
    name: 'ratios',
    summary: 'at device pixel ratios 1, 1.25, 1.5, 2 and 3 the window scales and every dot is one white device pixel; a change of ratio in the show (a zoom) paints it black again, and its dots stay single white device pixels',
    bound: 240000,
    async run(t) {
      // A tick of `dots` on the client area c: the new white device pixels, and those neither black nor white.
      const tick = async (p, c, dots, beat) => {
        const a = await p.capture(c);
        const b = await wholeTick(p, c, a, beat + 2500);
        return { drawn: b ? whiteIn(b, c) - whiteIn(a, c) : 0, grey: a.count(c, (col) => !bw(col)) };
      };
      let ran = 0;
      for (const ratio of [1, 1.25, 1.5, 2, 3]) {
        const at = `at a ratio of ${ratio}`;
        let p;
        try {
          p = await t.start({ density: 96 * ratio });
        } catch (e) {
          if (!(e instanceof Missing)) throw e;
          note(`${at}: not here (the driver has no ${e.missing})`);
          continue;
        }
        ++ran;
        const w = await p.window();
        check(Math.abs(w.client.w - FORM.clientWidth * ratio) <= 1 && Math.abs(w.client.h - FORM.clientHeight * ratio) <= 1,
          `${at}: the client area ${showRect(w.client)} is the stored 161x116 scaled`);
        const started = await showOnSlowBeat(p, () => t.start({ density: 96 * ratio }), at, 400, 1500);
        if (!started) continue;
        p = started.p;
        const { beat, c } = started;
        await wholeTick(p, c, await p.capture(c), beat + 2500);
        const { drawn, grey } = await tick(p, c, 400, beat);
        check(drawn <= 400 && drawn >= 385, `${at}: a tick of 400 dots made ${drawn} new white device pixels`);
        checkEq(grey, 0, `${at}: device pixels of the show neither black nor white`);
        await p.end();
      }
      check(ran >= 2, `the case ran at ${ran} ratios`);
      // The zoom: from 1 to 2 and to 1.25 during the show, on a screen that
      // is whole CSS pixels at each.
      const screen = { w: 1200, h: 960 };
      const before = await t.start({ screen });
      if (!has(before, 'zoom')) return note('no zoom here');
      const started = await showOnSlowBeat(before, () => t.start({ screen }), 'before the zoom', 400, 1000);
      if (!started) return;
      const { p, beat } = started;
      // Four ticks or more before the zoom: more white than the three that
      // may come after it before the first capture.
      await pause(4 * beat + 200);
      for (const ratio of [2, 1.25]) {
        const at = `zoomed to ${ratio}`;
        await p.zoom(ratio);
        const fills = await waitFor(async () => {
          const w = await p.window();
          return w.state === 'maximized' && fillsScreen(w, ratio);
        }, 3000);
        const c = (await p.window()).client;
        check(fills, `${at}: the show fills the screen: ${showRect(c)}`);
        const first = await p.capture(c);
        // Painted black again: at most the ticks since the change are on it, not the 1,600 ms before.
        check(whiteIn(first, c) <= 3 * 400, `${at}: ${whiteIn(first, c)} white device pixels just after the change (the show painted black again)`);
        await nextTick(p, c, first, beat + 2500);
        const { drawn, grey } = await tick(p, c, 400, beat);
        check(drawn <= 400 && drawn >= 385, `${at}: a tick of 400 dots made ${drawn} new white device pixels`);
        checkEq(grey, 0, `${at}: device pixels of the show neither black nor white`);
      }
    },
  },
  {
    name: 'small-screen',
    summary: 'on a screen of 320x480 the window, every control, a box and the close box lie on the screen and take a click and a touch; the show fills what the page has',
    async run(t) {
      const screen = { w: 320, h: 480 };
      const p = await t.start({ screen });
      await reachable(p, screen, '320x480', 'click');
    },
  },
  {
    name: 'phone',
    summary: 'on a phone\'s screen (360x640 CSS pixels at a ratio of 3, touch) the page is laid out at the screen\'s width; the window, its controls, a box and the close box lie on the screen and take a touch; the show fills the screen',
    async run(t) {
      const screen = { w: 1080, h: 1920 };
      const p = await t.start({ screen, density: 288, phone: true });
      await reachable(p, screen, 'a phone', 'tap');
    },
  },
  {
    name: 'density-setting',
    summary: 'a density setting that is no number or out of reason is taken as 96',
    async run(t) {
      for (const dpiSetting of ['lots', '1e9']) {
        const p = await t.start({ dpiSetting });
        checkEq(p.scale, 1, `with the setting ${show(dpiSetting)}: the scale`);
        await expectSetupState(p, `with the setting ${show(dpiSetting)}`);
        await p.end();
      }
    },
  },
  {
    name: 'launch',
    summary: 'started with a request to show maximized or minimized, the window starts so',
    async run(t) {
      for (const launch of ['maximized', 'minimized']) {
        const p = await t.start({ launch });
        check(await waitFor(async () => (await p.window()).state === launch, 3000), `launched ${launch}, the window is ${(await p.window()).state}`);
        if (launch === 'maximized') checkEq(Object.keys(await p.controls()).length, 5, 'launched maximized, the controls that show');
        await p.end();
      }
    },
  },
  {
    name: 'start-failure',
    summary: 'each way the start-up can fail ends with exit status 1 and says why, with what to do',
    async run(t) {
      const ways = t.driver.startFailures;
      check(ways.length > 0, 'the driver knows a way to make the start-up fail');
      for (const way of ways) {
        const r = await t.driver.startFailing(way);
        checkEq(r.status, 1, `${way}: the exit status`);
        check(r.message && r.message.trim().length > 10, `${way}: it says why: ${show(r.message)}`);
        check(!/start (velmora )?again/i.test(r.message || ''), `${way}: it offers no start again that would fail the same way: ${show(r.message)}`);
        const lines = (r.message || '').split('\n').map((l) => l.trim()).filter(Boolean);
        check(new Set(lines).size === lines.length, `${way}: it says each thing once: ${show(r.message)}`);
        for (const part of startFailures[way] || []) check((r.message || '').includes(part), `${way}: it says ${show(part)}: ${show(r.message)}`);
      }
    },
  },
  {
    name: 'from-disk',
    summary: 'the page opened from disk (a file:// address, as a double-click opens it) starts: its window and controls show, a bad entry gives the error box, a good start runs the show',
    async run(t) {
      const p = await t.start({ open: 'disk' });
      await expectSetupState(p, 'from disk');
      await pressStart(p, 'q', '0', '0');
      const box = await waitBox(p, CAPTION);
      if (check(box, 'a bad entry: the error box opens')) {
        await expectErrorBox(p, box, 'q', 'from disk');
        await p.key('Enter');
        check(await waitNoBox(p), 'the box closes on Enter');
      }
      await pressStart(p, '100', '50', '0');
      if (await waitShow(p, 'from disk')) {
        const c = (await p.window()).client;
        check(await nextTick(p, c, await p.capture(c), 3000), 'the dots fall');
      }
      checkEq(await p.log(), [], 'what the page reported');
    },
  },
  {
    name: 'display-depth',
    summary: 'on displays of 16 and 8 bits the window, its captions, an entry and the error box show and read right',
    async run(t) {
      for (const depth of [16, 8]) {
        const at = `at ${depth} bits`;
        const p = await t.start({ depth });
        const { shown } = await expectSetupState(p, at);
        if (has(p, 'visual')) {
          // A true-colour visual where the screen has one worth the name (15 bits or more), else the default one.
          const v = await p.visual();
          check(v.screenHasTrueColour ? v.trueColour && v.depth >= 15 : v.isDefault, `${at}: the window's visual: ${show(v)}`);
        }
        if (shown.Button1) check(shown.Button1.text.includes('Пуск'), `${at}: Button1 reads ${show(shown.Button1.text)}`);
        await p.shot(`${depth}`);
        await pressStart(p, 'q7', '0', '0');
        const box = await waitBox(p, CAPTION);
        if (check(box, `${at}: the error box opens`)) {
          await expectErrorBox(p, box, 'q7', at);
          expectStopSign(await p.shot(`${depth}-box`), box, p, at);
        }
        await p.end();
      }
    },
  },
  {
    name: 'no-window-manager',
    summary: 'without a window manager the window opens at its place and the show fills the screen',
    async run(t) {
      const p = await t.start({ windowManager: false });
      const w = await p.window();
      checkEq([w.client.w, w.client.h], [FORM.clientWidth, FORM.clientHeight], 'the client area\'s size at start');
      await pressStart(p, '50', '200', '0');
      check(await waitFor(async () => JSON.stringify((await p.window()).client) === JSON.stringify((await p.window()).screen), 5000),
        `the window fills the screen: ${showRect((await p.window()).client)}`);
      const c = (await p.window()).client;
      await pause(300);
      const a = await p.capture(c);
      await pause(1000);
      const b = await p.shot();
      check(whiteIn(b, c) > whiteIn(a, c) + 1000, `the dots build up: ${whiteIn(a, c)} then ${whiteIn(b, c)}`);
      checkEq(b.count(c, (col) => !bw(col)), 0, 'pixels neither black nor white');
      await p.close('manager');
      checkEq(await p.waitExit(3000), 0, 'the exit status after the close');
    },
  },
  {
    name: 'titles',
    summary: 'the window\'s and the boxes\' captions in every title property of the window system, typed as they are',
    async run(t) {
      const p = await t.start();
      const expectTitles = (props, title, what) => {
        check(props.length > 0, `${what}: title properties found`);
        for (const q of props) checkEq(q.text, title, `${what}: ${q.name} (typed ${q.type})`);
      };
      expectTitles(await p.titleProperties('window'), CAPTION, 'the window');
      await p.click('BitBtn1');
      if (check(await waitBox(p, HELP_CAPTION), 'the help box opens')) {
        expectTitles(await p.titleProperties('box'), HELP_CAPTION, 'the help box');
        await p.key('Enter');
        await waitNoBox(p);
      }
      await pressStart(p, 'abc', '0', '0');
      if (check(await waitBox(p, CAPTION), 'the error box opens')) expectTitles(await p.titleProperties('box'), CAPTION, 'the error box');
    },
  },
  {
    name: 'paste',
    summary: 'a text pasted from another client lands whole or not at all, however it is sent, and the program goes on',
    async run(t) {
      // Words and numbers, no two pieces of 64 kB alike at their start, so
      // that a piece lost or doubled shows.
      const filler = (size) => {
        let f = '';
        for (let i = 0; f.length < size; ++i) f += `snow${i} `;
        return f.slice(0, size);
      };
      for (const way of t.driver.pasteWays) {
        const p = await t.start();
        await p.fill('Edit1', '7');
        const text = filler(way.size);
        await p.pasteVia(way.name, text);
        await pause(300);
        if (!checkEq(await p.exitStatus(), undefined, `${way.name}: the exit status after the paste (the program still runs)`)) {
          await p.end();
          continue;
        }
        // What Edit1 holds, as the program copies it.
        const got = await p.copyText('Edit1');
        const expected = way.lands ? `7${text}` : '7';
        let same = 0;
        while (same < got.length && got[same] === expected[same]) ++same;
        check(got === expected, `${way.name}: Edit1 holds ${got.length} characters, ${expected.length} expected, the same up to ${same}`);
        await p.fill('Edit2', '12');
        checkEq((await p.controls()).Edit2.text, '12', `${way.name}: the program goes on: typing into Edit2 after the paste`);
        await p.end();
      }
    },
  },
  {
    name: 'slow-paste',
    summary: 'while a paste\'s pieces come slowly from another client, typing, the start, the show, its beeps and a close go on',
    async run(t) {
      const p = await t.start();
      await p.fill('Edit1', '7');
      // 20 pieces of 1,000 characters, 500 ms apart: 10 s in all.
      await p.pasteVia({ hand: 'incr-slow', piece: 1000, gap: 500, wait: false }, 'x'.repeat(20000));
      await pause(300);
      const pressed = await p.now();
      await pressStart(p, '50', '10', '200');
      check(await waitFor(async () => (await p.window()).state === 'maximized', 3000),
        `the show starts while the paste runs (${Math.round((await p.now()) - pressed)} ms after the press)`);
      const t0 = await p.now();
      await pause(1500);
      const beeps = (await p.beeps()).filter((b) => b >= t0);
      let widest = 0;
      for (let i = 1; i < beeps.length; ++i) widest = Math.max(widest, beeps[i] - beeps[i - 1]);
      check(beeps.length >= 5 && widest < 400, `beeps at 200 ms while the paste runs: ${beeps.length} in 1.5 s, the widest gap ${Math.round(widest)} ms`);
      check(!(await p.pasteFinished()), 'the paste still runs at the close');
      const start = performance.now();
      await p.close('manager');
      checkEq(await p.waitExit(3000), 0, 'the exit status after the close');
      const took = performance.now() - start;
      check(took < 1000, `the program ended ${Math.round(took)} ms after the close`);
    },
  },
  {
    name: 'beep-after-stall',
    summary: 'a program held up for 2 s (stopped and continued) beeps once for the periods it missed, never twice back to back',
    async run(t) {
      const p = await t.start();
      await pressStart(p, '50', '0', '200');
      if (!(await waitShow(p, 'the start'))) return;
      await pause(700);
      const before = (await p.beeps()).length;
      await p.suspend(2000);
      const t0 = await p.now();
      await pause(1100);
      const beeps = (await p.beeps()).filter((b) => b >= t0 - 50);
      check(before >= 2, `beeps before the stall: ${before}`);
      const gaps = beeps.slice(1).map((b, i) => Math.round(b - beeps[i]));
      check(beeps.length >= 4 && beeps.length <= 7, `beeps in the 1.1 s after the stall: ${beeps.length}`);
      check(gaps.every((g) => g >= 100), `no two beeps back to back after the stall, gaps (ms): ${show(gaps)}`);
    },
  },
  {
    name: 'display-gone',
    summary: 'when its display goes away (the server ends, or its windows go first) the program says it lost the display and ends with 1',
    async run(t) {
      if (!t.driver.displayGoneWays) throw new Missing('displayGoneWays');
      for (const way of t.driver.displayGoneWays) {
        const p = await t.driver.startOnDisplayThatGoes();
        try {
          await pause(500);
          await p.goAway(way.name);
          const status = await p.waitExit(5000);
          checkEq(status, 1, `${way.name}: the exit status`);
          const said = (await p.log()).join('\n');
          check(said.includes('velmora: ') && said.includes(way.says), `${way.name}: it says ${show(way.says)}: ${show(said)}`);
        } finally {
          await p.end();
        }
      }
    },
  },
  {
    name: 'close-within-a-tick',
    summary: 'at 1 ms and ticks of 1,000,000 or 4,000,000 dots, a close reaching the program ends it within one tick\'s time, as the server sees it',
    async run(t) {
      // The server's times: a tick is the gap between the starts of the
      // program's bursts of drawing requests; the close runs from the
      // delivery of the window manager's WM_DELETE_WINDOW to the program's end.
      for (const dots of ['1000000', '4000000']) {
        const delays = [], ticks = [];
        for (let run = 0; run < 5; ++run) {
          const what = `${dots} dots, run ${run + 1}`;
          const p = await t.start();
          await pressStart(p, '1', dots, '0');
          if (!(await waitShow(p, what))) return;
          await pause(300);
          await p.record();
          await pause(600);
          const { requests } = await p.recorded();
          const starts = requests.filter((r, i) => i === 0 || r - requests[i - 1] > 4);
          if (!check(starts.length >= 10, `${what}: ticks seen in 600 ms: ${starts.length}`)) return;
          ticks.push(medianGap(starts));
          await pause(run * 3);  // a close at a moment that bears no relation to the ticks
          await p.close('manager');
          if (!checkEq(await p.waitExit(5000), 0, `${what}: the exit status`)) return;
          let r = null;
          await waitFor(async () => (r = await p.recorded()).died, 1000);
          if (!check(r.closes.length && r.died, `${what}: the server saw the close reach the program (${r.closes.length} times) and the program go`)) return;
          delays.push(r.died - r.closes[r.closes.length - 1]);
          await p.end();
        }
        delays.sort((a, b) => a - b);
        ticks.sort((a, b) => a - b);
        const tick = ticks[ticks.length >> 1];
        const all = delays.map(Math.round).join(', ');
        note(`closes at 1 ms and ${dots} dots, from reaching the program to its end: ${all} ms (a tick ${Math.round(tick)} ms)`);
        check(delays[delays.length >> 1] <= tick, `${dots} dots: the median close ends the program within one tick's time: ${all} ms, a tick ${Math.round(tick)} ms`);
        check(delays[delays.length - 1] <= 2 * tick, `${dots} dots: every close ends it within two ticks' time: ${all} ms`);
      }
    },
  },
  {
    name: 'density-boxes',
    summary: 'at 192 dpi the error box, the help box, the hint and the help button\'s glyph are twice their size at 96',
    async run(t) {
      const sizes = {};
      for (const density of [96, 192]) {
        const at = `at ${density} dpi`, s = {};
        const p = await t.start({ density });
        const pic = await p.capture((await p.controls()).BitBtn1);
        // The question mark's blue: a strong blue well above its red and green.
        s.glyph = pic.count(null, (c) => {
          const r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
          return b >= 150 && b - r >= 90 && b - g >= 40;
        });
        await p.hover('Button1');
        let hint = null;
        if (check(await waitFor(async () => (hint = await p.hint()), 3000), `${at}: the hint of Button1 shows`)) s.hint = hint;
        await pressStart(p, 'abc', '0', '0');
        const box = await waitBox(p, CAPTION);
        if (check(box, `${at}: the error box opens`)) {
          s.error = box.frame;
          await p.shot(`error-${density}`);
          await p.key('Enter');
          await waitNoBox(p);
        }
        await p.click('BitBtn1');
        await p.hover(null);
        const help = await waitBox(p, HELP_CAPTION);
        if (check(help, `${at}: the help box opens`)) {
          s.help = help.frame;
          await p.shot(`help-${density}`);
        }
        sizes[density] = s;
        await p.end();
      }
      const small = sizes[96], big = sizes[192];
      // About twice: a box's size follows its text, whose fonts do not scale
      // to the exact pixel.
      const twice = (a, b, what) => check(a > 0 && b / a >= 1.6 && b / a <= 2.4, `${what} at 192 dpi against 96: ${b} and ${a} pixels, twice expected`);
      for (const k of ['error', 'help', 'hint'])
        if (small[k] && big[k]) {
          twice(small[k].w, big[k].w, `the ${k === 'hint' ? 'hint' : `${k} box`}'s width`);
          twice(small[k].h, big[k].h, `the ${k === 'hint' ? 'hint' : `${k} box`}'s height`);
        }
      // An area: four times as many pixels.
      check(small.glyph > 20 && big.glyph >= 3 * small.glyph && big.glyph <= 5 * small.glyph,
        `the question mark's blue pixels: ${big.glyph} at 192 dpi, ${small.glyph} at 96, four times as many expected`);
    },
  },
  {
    name: 'forged-notices',
    summary: 'click notices from outside that name a window that is no button of the form do nothing',
    async run(t) {
      for (const names of ['a foreign window', 'the form itself']) {
        const p = await t.start();
        await p.forgeClickNotice(names);
        await pause(300);
        checkEq(await p.exitStatus(), undefined, `a notice naming ${names}: the program still runs`);
        checkEq((await p.boxes()).length, 0, `a notice naming ${names}: boxes open`);
        await expectSetupState(p, `after a notice naming ${names}`);
        checkEq(await p.log(), [], `a notice naming ${names}: faults the system reported`);
        await p.end();
      }
    },
  },
  {
    name: 'resources',
    summary: 'the program\'s icons, version block and manifest read back through the system\'s own readers',
    async run(t) {
      if (!t.driver.resources) throw new Missing('resources');
      const r = await t.driver.resources();
      // The icons: MAINICON and FORMICON, one 32x32 image in 16 colours each, the same picture.
      const images = {};
      for (const name of ['MAINICON', 'FORMICON']) {
        const i = r.icons.find((g) => g.name === name);
        if (!check(i && i.found, `${name} is an icon group of language 1049`)) continue;
        checkEq([i.images, i.width, i.height, i.colors, i.bitCount, i.bytes, 6 + 16 + i.bytes], [1, 32, 32, 16, 4, 744, 766],
          `${name}: images, width, height, colours, bits a pixel, image bytes, bytes as an icon file`);
        checkEq([i.imageBytes, i.loads, i.loadedWidth, i.depth], [744, true, 32, 4], `${name}: the image as the system loads it`);
        // White and light grey on black, and nothing else: palette entries 15, 7 and 0.
        const c = i.colorCounts || [];
        checkEq(c[0] + c[7] + c[15], 1024, `${name}: pixels in black, light grey and white`);
        check(c[15] > 200 && c[7] > 50 && c[0] > 300, `${name} draws a white, grey-edged shape on black: ${show(c)}`);
        images[name] = i.image;
      }
      check(images.MAINICON && images.MAINICON === images.FORMICON, 'the window\'s icon is the main icon\'s picture');
      check(r.loadIconMain, 'the icon reader finds MAINICON');
      // The version block.
      const v = r.version;
      check(v.russian, 'a version block of language 1049');
      if (check(v.read && v.fixed, 'the version reader reads it')) {
        checkEq(v.fixed, { signature: 0xfeef04bd, fileVersionMS: 0x00010000, fileVersionLS: 0, productVersionMS: 0x00010000,
          productVersionLS: 0, fileFlagsMask: 0x3f, fileFlags: 0, fileOS: 4, fileType: 1, fileSubtype: 0, fileDateMS: 0,
          fileDateLS: 0 }, 'the fixed part');
        checkEq(v.translation, [0x0419, 0x04e3], 'one translation: Russian, code page 1251');
        const strings = [['CompanyName', 'Команда Velmora'], ['FileDescription', ''], ['FileVersion', '1.0.0.0'], ['InternalName', ''],
          ['LegalCopyright', 'Copyright (c) 2026 the Velmora developers'], ['LegalTrademarks', ''], ['OriginalFilename', ''], ['ProductName', 'Velmora'],
          ['ProductVersion', '1.0.0.0'], ['Comments', '']];
        checkEq(v.keys, strings.map(([k]) => k), 'the strings in their order');
        checkEq(v.strings, Object.fromEntries(strings), 'the strings of table 041904E3, as the version reader finds them');
      }
      // The manifest, and the activation context the system makes of it.
      const m = r.manifest;
      if (check(m.found, 'a manifest of type 24, id 1')) {
        check(m.text.startsWith('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'), 'the manifest\'s XML declaration');
        for (const attr of ['xmlns="urn:schemas-microsoft-com:asm.v1"', 'manifestVersion="1.0"', 'name="Velmora"', 'version="1.0.0.0"',
          'processorArchitecture="*"', 'name="Microsoft.Windows.Common-Controls"', 'version="6.0.0.0"',
          'publicKeyToken="6595b64144ccf1df"', 'language="*"'])
          check(m.text.includes(attr), `the manifest says ${attr}`);
        check(m.parses, `the manifest parses into an activation context (error ${m.error})`);
        check((m.assemblies || []).some((a) => a.includes('Microsoft.Windows.Common-Controls') && a.includes('version="6.0.') &&
          a.includes('6595b64144ccf1df')), `the common controls 6 resolve as a dependency: ${show(m.assemblies)}`);
      }
    },
  },
];

// What each way of a failed start-up must say, beyond exit status 1.
export const startFailures = {
  'no-display': ['velmora: cannot open the X display: DISPLAY is not set'],
  'unserved-display': ['velmora: cannot open the X display', 'DISPLAY'],
  'no-fonts': ['velmora: ', 'font'],
  // velmora.exe under Wine, which has no X display of its own to name.
  'wine-no-display': ['velmora: cannot open its window', 'set DISPLAY'],
  'wine-unserved-display': ['velmora: cannot open its window', 'DISPLAY=:'],
};
