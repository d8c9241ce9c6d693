// The web cases of the window and its input: the setup state, the keyboard,
// and the hints.
import { check, checkEq, note, now, pause, show, waitFor } from '../harness.js';
import { BLACK, WHITE } from '../png.js';
import { AWAY, CLIENT, CONTROLS, FRAME, Program, TITLE_BAR, controlRect } from '../program.js';
import { inside, showRect } from '../view.js';
import { entryValues, expectSetupPicture } from './checks.js';

export async function setupState(env) {
  const p = await env.open();
  checkEq(await p.title(), 'Velmora 1.0', "the page's title");
  await pause(300);
  const pic = await p.shot('setup');
  expectSetupPicture(pic, 'at start');

  // The title bar: the caption in it, the icon at its left end, the close box at its right end.
  const texts = (await p.elements(['StaticText'])).filter((t) => inside(t.box, TITLE_BAR));
  check(texts.some((t) => t.name === 'Velmora 1.0'), `the title bar ${showRect(TITLE_BAR)} reads "Velmora 1.0": it shows ${show(texts.map((t) => t.name))}`);
  const bar = pic.at(TITLE_BAR.x + 100, TITLE_BAR.y + 1);
  const iconArea = { x: TITLE_BAR.x, y: TITLE_BAR.y, w: 19, h: 19 };
  const iconWhite = pic.count(iconArea, (c) => c === WHITE), iconOther = pic.count(iconArea, (c) => c !== WHITE && c !== bar);
  check(iconWhite >= 40 && iconOther >= 10, `the icon at the title bar's left end: ${iconWhite} white and ${iconOther} other pixels on the bar's ${bar.toString(16)}`);
  const close = await p.closeBox();
  check(close && inside(close, TITLE_BAR) && close.x + close.w >= TITLE_BAR.x + TITLE_BAR.w - 6,
    `the close box lies at the title bar's right end: ${showRect(close)}`);

  // The controls: at their stored places and sizes, the entries empty, the buttons' captions.
  const c = await p.controls();
  for (const k of CONTROLS) {
    const r = controlRect(k), e = c[k.name];
    if (!check(e, `${k.name} shows as a ${k.role} at ${showRect(r)}`)) continue;
    check(Math.abs(e.box.w - r.w) <= 1 && Math.abs(e.box.h - r.h) <= 1, `${k.name}'s size: ${showRect(e.box)}, stored ${showRect(r)}`);
    if (k.role === 'textbox') checkEq(e.value, '', `${k.name}'s text at start`);
  }
  if (c.Button1) checkEq(c.Button1.name, 'Пуск', "Button1's caption");
  if (c.BitBtn1) {
    check(c.BitBtn1.name.includes('Помощь'), `BitBtn1's caption: ${show(c.BitBtn1.name)}`);
    // Its glyph, a question mark, beside the caption.
    const r = controlRect(CONTROLS[3]);
    const face = pic.at(r.x + 3, r.y + r.h / 2);
    const left = pic.count({ x: r.x + 3, y: r.y + 3, w: 20, h: r.h - 6 }, (col) => col !== face);
    check(left >= 15, `BitBtn1 shows a glyph at its left (${left} marked pixels)`);
  }
  checkEq(await p.focused(), 'Button1', 'the focus at start');

  // Enter at start presses the start button: with the entries empty the start fails with the error box.
  await p.key('Enter');
  const box = await p.waitDialog('is not a valid integer value', 3000);
  if (check(box, 'Enter at start presses the start button: the error box opens')) {
    check(box.text.includes("'' is not a valid integer value."), `the box reads ${show(box.text)}`);
    await p.key('Enter');
    check(await p.waitNoDialog(2000), 'the box closes on Enter');
    checkEq(await p.focused(), 'Button1', 'after the box, the focus is back on Button1');
  }
  check(p.errors.length === 0, `the page reported no error: ${show(p.errors)}`);
}

export async function keyboard(env) {
  // A step: the key, the entry a typed digit then lands in ('' on a button),
  // the key that presses the button, the box that opens (null: the show starts).
  const help = 'Информация об авторе и его снежинках';
  const walks = [
    ['Tab', [['Tab', 'Edit1'], ['Tab', 'Edit2'], ['Tab', '', 'Space', help], ['Tab', 'Edit3'], ['Tab', ''], ['Tab', 'Edit1'], ['Shift+Tab', '', 'Enter', null]]],
    ['Shift+Tab', [['Shift+Tab', 'Edit3'], ['Shift+Tab', '', 'Enter', help], ['Shift+Tab', 'Edit2'], ['Shift+Tab', 'Edit1'], ['Shift+Tab', '', 'Space', null]]],
  ];
  for (const [walk, steps] of walks) {
    const p = await env.open();
    await p.key('Escape');
    await pause(300);
    check((await p.exitStatus()) === undefined && Object.keys(await p.controls()).length === 5, `${walk} walk: Escape leaves the window open`);
    let n = 0;
    for (const [key, landsIn, press, opens] of steps) {
      const what = `${walk} walk, step ${++n} (${key})`;
      if (key === 'Tab') await p.key('Tab');
      else await p.shiftTab();
      const before = await entryValues(p);
      await p.page.keyboard.type('0');
      await pause(100);
      const after = await entryValues(p);
      const changed = ['Edit1', 'Edit2', 'Edit3'].filter((_, i) => before[i] !== after[i]).join(',');
      checkEq(changed, landsIn, `${what}: the entries a typed digit changed`);
      if (!landsIn) check(/^Button1|^BitBtn1/.test(await p.focused()), `${what}: the focus is on a button: ${show(await p.focused())}`);
      if (!press) continue;
      await p.key(press === 'Space' ? 'Space' : 'Enter');
      if (opens) {
        const box = await p.waitDialog(opens, 3000);
        if (check(box, `${what}: ${press} presses the focused help button`)) {
          await p.key('Enter');
          check(await p.waitNoDialog(2000), `${what}: the box closes on Enter`);
          checkEq(await p.focused(), 'BitBtn1', `${what}: the focus is back on BitBtn1`);
        }
      } else {
        check(await waitFor(async () => Object.keys(await p.controls()).length === 0, 3000), `${what}: ${press} presses the focused start button: the controls hide`);
      }
    }
    await p.end();
  }
}

export async function hints(env) {
  const p = await env.open();
  // Edit2 first, timed: it shows about 500 ms after the mouse rests and goes
  // about 2500 ms later. Then the others' texts.
  for (const name of ['Edit2', 'Button1', 'Edit1', 'BitBtn1', 'Edit3']) {
    const k = CONTROLS.find((c) => c.name === name), r = controlRect(k), what = `the hint of ${name}`;
    await p.page.mouse.move(AWAY.x, AWAY.y);
    await pause(700);
    await p.page.mouse.move(r.x + 5, r.y + 5);
    await pause(30);
    await p.page.mouse.move(r.x + 12, r.y + 9);
    const start = now();
    let tips = [];
    await waitFor(async () => (tips = await p.tooltips()).length > 0, 3000);
    const shown = now() - start;
    if (!check(tips.length === 1, `${what} shows when the mouse rests (${tips.length} tooltips)`)) continue;
    const t = tips[0];
    checkEq(t.text.trim(), k.hint, `${what}: its text`);
    check(Math.abs(t.box.x - (r.x + 12)) < 150 && Math.abs(t.box.y - (r.y + 9)) < 150, `${what} shows near the pointer, at ${showRect(t.box)}`);
    if (name !== 'Edit2') continue;
    const pic = await p.shot('hint');
    const face = pic.at(t.box.x + Math.floor(t.box.w / 2), t.box.y + 1);
    check(face !== BLACK && face !== pic.at(FRAME.x - 1, FRAME.y - 1), `the hint's picture is on the screenshot (${face.toString(16)} at its top)`);
    check(shown >= 350 && shown <= 1200, `${what} showed after ${Math.round(shown)} ms`);
    await waitFor(async () => (await p.tooltips()).length === 0, 5000);
    const stayed = now() - start - shown;
    check((await p.tooltips()).length === 0, `${what} hides by itself`);
    check(stayed >= 2000 && stayed <= 3500, `${what} stayed ${Math.round(stayed)} ms`);
    note(`the hint of Edit2 showed ${Math.round(shown)} ms after the pointer rested and stayed ${Math.round(stayed)} ms`);
  }
  await p.page.mouse.move(AWAY.x, AWAY.y);
}
