// The web cases of the boxes: the error box for bad entries, the window and
// its timers under it, and the help box.
import { check, checkEq, medianGap, now, pause, show, waitFor } from '../harness.js';
import { CLIENT, CONTROLS, Program, controlRect, inControl, byName } from '../program.js';
import { contains, overlap, showRect } from '../view.js';
import { bright, coloured, dark, entryValues, expectErrorBox, expectSetupPicture } from './checks.js';

const ERROR = 'is not a valid integer value';

// Closes the open box with key and checks that it went and where the focus went back to.
async function closeWith(p, key, focusBack, what) {
  await p.key(key);
  const gone = await p.waitNoDialog(2000);
  check(gone, `${what}: the box closes on ${key}`);
  if (gone && focusBack) checkEq(await p.focused(), focusBack, `${what}: after the box, the focus is back`);
  return gone;
}

export async function conversionFailures(env) {
  const p = await env.open();
  const rejected = ['abc', '100 ', '', '2147483648', '$100000000', '--5', 'Снег'];
  const keys = ['Enter', 'Space', 'Escape'];
  let box = null, n = 0;
  for (const text of rejected) {
    const what = `entry ${show(text)}`;
    await p.pressStart(text, '0', '0');
    box = await p.waitDialog(ERROR, 3000);
    if (!check(box, `${what}: the error box opens`)) continue;
    await expectErrorBox(p, box, text, n === 0 ? 'error-box' : null);
    checkEq(Object.keys(await p.shownControls()).sort(), CONTROLS.map((c) => c.name).sort(), `${what}: the window stays in its setup state: the controls that show`);
    if (n++ === rejected.length - 1) break;  // the last box stays open
    await closeWith(p, keys[n % keys.length], 'Button1', what);
  }
  // Closing the window while the box is open ends the program at once, with 0.
  if (!check(box, 'a box is open at the end')) return;
  const start = now();
  if (!(await p.clickCloseBox(p.setupClose))) return;
  const status = await p.waitExit(3000);
  checkEq(status, '0', "the exit status after closing the window while the error box is open");
  check(now() - start < 1000, `it ended ${Math.round(now() - start)} ms after the close`);
  check((await p.dialogs()).length === 0 && Object.keys(await p.controls()).length === 0, 'the window and the box are gone');
  const shown = await p.page.evaluate(() => document.body.innerText);
  check(/Velmora/.test(shown) && /ended|завершена|закончила|closed/i.test(shown), `the page says that Velmora has ended: ${show(shown.slice(0, 200))}`);
}

export async function failedStartWithTheBox(env) {
  const p = await env.open();
  await p.pressStart('abc', '200', '1000');
  const box = await p.waitDialog(ERROR, 3000);
  if (!check(box, 'the error box opens')) return;
  await expectErrorBox(p, box, 'abc', null);
  const covers = [box.box];
  const open = (x, y) => !inControl(x, y) && !covers.some((b) => contains(b, x, y));

  // The timers tick under the box: dots fall on the small window (never on a
  // control), and the beep sounds at its stored 500 ms.
  const a0 = await p.pageNow();
  const first = await p.capture();
  await pause(1300);
  const second = await p.shot('error-box-with-snow');
  const a1 = await p.pageNow();
  const before = first.count(CLIENT, (c, x, y) => open(x, y) && bright(c));
  const after = second.count(CLIENT, (c, x, y) => open(x, y) && bright(c));
  const area = first.count(CLIENT, (c, x, y) => open(x, y));
  check(after > before + 100, `dots fall while the box is open: ${before} then ${after} white of ${area} pixels`);
  for (const k of CONTROLS) {
    const r = controlRect(k);
    const changed = first.count(r, (c, x, y) => second.at(x, y) !== c);
    checkEq(changed, 0, `pixels of ${k.name} that changed while the box was open`);
  }
  const starts = (await p.audio()).starts.filter((s) => s.t >= a0 && s.t <= a1).map((s) => s.t);
  const gap = medianGap(starts);
  check(starts.length >= 2 && gap >= 400 && gap <= 625, `${starts.length} beeps while the box was open, median gap ${Math.round(gap)} ms`);
  expectSetupPicture(second, 'under the box', { underBox: true, boxes: covers });

  // The window takes no input while the box is open: a click into Edit2 and
  // a typed digit change nothing, a click on the start button opens no
  // second box, and the focus stays in the box.
  const values = await entryValues(p);
  const e2 = controlRect(byName.Edit2), b1 = controlRect(byName.Button1);
  await p.click(e2.x + 10, e2.y + 10);
  await p.page.keyboard.type('7');
  await p.click(b1.x + 10, b1.y + 10);
  await p.page.mouse.move(1000, 800);
  await pause(300);
  checkEq(await entryValues(p), values, 'the entries after a click and a digit while the box was open');
  checkEq((await p.dialogs()).length, 1, 'boxes open after a second click on the start button');
  const inBox = await p.dialogs();
  check(inBox[0] && inBox[0].buttons.some((b) => b.focused), `after the clicks, the focus is on the box's button: ${show(await p.focused())}`);

  await p.key('Enter');
  check(await p.waitNoDialog(2000), 'the box closes on Enter');
  checkEq(await p.focused(), 'Button1', 'after the box, the focus is back on Button1');
  await p.fill('Edit2', '5');
  check(await waitFor(async () => (await entryValues(p))[1] === '5', 1000), 'after the box, typing into Edit2 shows');
}

export async function manyDotsStayOffTheControls(env) {
  const p = await env.open();
  await p.pressStart('100', '20000', 'bad');
  const box = await p.waitDialog(ERROR, 3000);
  if (!check(box, 'the start fails on the beep period')) return;
  await pause(250);
  const covers = [box.box];
  const open = (x, y) => !inControl(x, y) && !covers.some((b) => contains(b, x, y));
  const before = await p.capture();
  await pause(800);
  const after = await p.capture();
  const area = after.count(CLIENT, (c, x, y) => open(x, y));
  const white = after.count(CLIENT, (c, x, y) => open(x, y) && bright(c));
  const other = after.count(CLIENT, (c, x, y) => open(x, y) && !bright(c) && !dark(c));
  check(white * 10 > area * 8, `the snow covers the black area: ${white} of ${area} pixels white`);
  checkEq(other, 0, 'pixels outside the controls neither black nor white');
  for (const k of CONTROLS) {
    const r = controlRect(k);
    checkEq(before.count(r, (c, x, y) => after.at(x, y) !== c), 0, `pixels of ${k.name} the snow changed`);
  }
  // The controls still show over the snow.
  expectSetupPicture(after, 'under the snow', { underBox: true, boxes: covers });
}

export async function helpBox(env) {
  const p = await env.open();
  const caption = 'Информация об авторе и его снежинках';
  const expected = [
    '        Сейчас Вы увидите снежинки.',
    '        Эта программа написана командой Velmora.',
    '       Пишите мне на мыло velmora@example.org.',
    '               Удачи.',
  ];
  const bb = controlRect(byName.BitBtn1);
  for (const [round, closeKey] of [[1, 'Enter'], [2, 'Escape'], [3, null]]) {
    await p.click(bb.x + bb.w / 2, bb.y + bb.h / 2);
    await p.page.mouse.move(1000, 800);
    const box = await p.waitDialog(caption, 3000);
    if (!check(box, `round ${round}: the help box opens`)) return;
    await pause(150);
    check(!/\r/.test(box.text), `round ${round}: the box shows no carriage return`);
    const lines = box.text.split('\n');
    const at = lines.findIndex((l) => l.includes('Сейчас'));
    checkEq(lines.slice(at, at + 4), expected, `round ${round}: the message's four lines, their leading spaces kept`);
    checkEq(lines.filter((l) => l.trim()).map((l) => l.trim())[0], caption, `round ${round}: the caption`);
    checkEq(box.buttons.map((b) => b.name), ['OK'], `round ${round}: the box's buttons`);
    check(box.buttons[0] && box.buttons[0].focused, `round ${round}: the OK button has the focus`);
    const pic = round === 1 ? await p.shot('help-box') : await p.capture();
    // Below its title bar, the rows where the caption's colour ends.
    let body = box.box.y;
    while (body < box.box.y + 40 && pic.count({ x: box.box.x, y: body, w: box.box.w, h: 1 }, coloured) < box.box.w / 2) ++body;
    while (body < box.box.y + 60 && pic.count({ x: box.box.x, y: body, w: box.box.w, h: 1 }, coloured) >= box.box.w / 2) ++body;
    const below = { x: box.box.x, y: body, w: box.box.w, h: box.box.y + box.box.h - body };
    check(below.h > 40 && below.h < box.box.h - 10, `round ${round}: the box's title bar ends ${body - box.box.y} px below its top`);
    checkEq(pic.count(below, coloured), 0, `round ${round}: coloured pixels in the box below its title bar ${showRect(below)} (it shows no icon)`);
    if (closeKey) await closeWith(p, closeKey, 'BitBtn1', `round ${round}`);
  }
  // Closing the window while the help box is open ends the program with 0.
  await p.clickCloseBox(p.setupClose);
  checkEq(await p.waitExit(3000), '0', 'the exit status after closing the window while the help box is open');
}
