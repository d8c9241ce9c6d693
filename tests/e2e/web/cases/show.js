// The web cases of the show and the beep: it fills the screen, the snow, a
// resize, leaving fullscreen, the close; a count of 0; the beep's period;
// keys that must not reach a hidden control.
import { check, checkEq, medianGap, note, now, pause, show, waitFor } from '../harness.js';
import { BLACK, WHITE } from '../png.js';
import { CLIENT, Program } from '../program.js';
import { showRect } from '../view.js';
import { showClientTop } from './checks.js';

const isWhite = (c) => c === WHITE;

// Starts the show and waits until the controls are gone and the page is the window.
async function startShow(p, edit1, edit2, edit3, what) {
  await p.pressStart(edit1, edit2, edit3);
  const ok = await waitFor(async () => Object.keys(await p.controls()).length === 0, 5000);
  return check(ok, `${what}: the show starts, the controls hide`);
}

// The client area of the show in the page: below its title bar, all of the page.
function clientOf(pic) {
  const top = showClientTop(pic);
  return top < 0 ? null : { x: 0, y: top, w: pic.width, h: pic.height - top };
}

export async function showState(env) {
  const p = await env.open();
  if (!(await startShow(p, '50', '200', '1000', 'show'))) return;
  check((await p.dialogs()).length === 0, 'no box opens');
  const fullscreen = await p.fullscreen();
  note(`fullscreen ${fullscreen ? 'granted' : 'not granted'} after the start click`);
  await pause(300);
  const first = await p.capture();
  await pause(1000);
  const second = await p.shot('show');
  const client = clientOf(second);
  if (!check(client && client.y >= 15 && client.y <= 40,
    `the window fills the page: below a title bar along the top (first row of only black and white: ${client ? client.y : 'none'}), the whole page is black and white`)) return;
  const bar = { x: 0, y: 0, w: second.width, h: client.y };
  check(second.count(bar, (c) => c !== BLACK && c !== WHITE) > bar.w * bar.h * 0.5, `the title bar ${showRect(bar)} is painted`);
  const close = await p.closeBox();
  check(close && close.y + close.h <= client.y + 1 && close.x + close.w >= second.width - 8, `the close box at the title bar's right end: ${showRect(close)}`);
  const a = first.count(client, isWhite), b = second.count(client, isWhite);
  check(a > 0, `dots after 300 ms (${a})`);
  check(b > a + 1000, `the dots build up: ${a} then ${b}`);
  // Each dot a single pixel: white pixels are scattered, not blocks.
  let blocks = 0;
  second.count(client, (c, x, y) => (c === WHITE && second.at(x + 1, y) === WHITE && second.at(x, y + 1) === WHITE && second.at(x + 1, y + 1) === WHITE ? ++blocks : 0));
  check(blocks < b / 20, `the dots are single pixels: ${blocks} white 2x2 squares among ${b} white pixels`);

  // A resize of the page repaints all of the client area black; new dots fall on it.
  await p.page.setViewport({ width: 1100, height: 900 });
  await pause(120);
  const resized = await p.capture();
  const rc = clientOf(resized);
  if (check(rc, 'after the resize the window still fills the page')) {
    const left = resized.count(rc, isWhite);
    check(left < b / 3, `the resize cleared the dots: ${left} after ${b}`);
    check(resized.width === 1100 && rc.w === 1100 && rc.y + rc.h === 900, `the client area fits the new page: ${showRect(rc)}`);
    await pause(1000);
    const later = await p.capture();
    check(later.count(rc, isWhite) > left + 1000, `new dots fall after the resize: ${later.count(rc, isWhite)}`);
  }
  await p.page.setViewport({ width: 1280, height: 1024 });

  // Leaving fullscreen keeps the show going over the whole page, its controls hidden.
  await p.key('Escape');
  await pause(200);
  if (await p.fullscreen()) await p.page.evaluate(() => document.exitFullscreen());
  await waitFor(async () => !(await p.fullscreen()), 2000);
  await pause(600);
  const windowed = await p.shot('show-after-fullscreen');
  const wc = clientOf(windowed);
  if (check(wc, `out of fullscreen (it was ${fullscreen ? 'granted' : 'not granted'} at the start) the show still fills the page`)) {
    checkEq(windowed.count(wc, (c) => c !== BLACK && c !== WHITE), 0, 'out of fullscreen, pixels neither black nor white (the controls stay hidden)');
    check(windowed.count(wc, isWhite) > 0, 'out of fullscreen, dots fall');
  }
  checkEq(Object.keys(await p.controls()).length, 0, 'out of fullscreen, the controls that show');
  checkEq(await p.exitStatus(), undefined, 'out of fullscreen, the program still runs: its exit status');

  // The close box ends the program at once, with 0.
  const start = now();
  if (!(await p.clickCloseBox())) return;
  checkEq(await p.waitExit(3000), '0', 'the exit status after the close box');
  check(now() - start < 1000, `it ended ${Math.round(now() - start)} ms after the close`);
  await pause(300);
  const ended = await p.capture();
  checkEq(ended.count(ended.whole(), isWhite) > 1000, false, 'after the close no snow is left on the page');
  const t = await p.audio();
  const s0 = t.starts.length;
  await pause(1200);
  checkEq((await p.audio()).starts.length - s0, 0, 'beeps after the close (the timers stopped)');
}

export async function countZero(env) {
  for (const count of ['0', '', '-5']) {
    const what = `dot count ${show(count)}`;
    const p = await env.open();
    if (!(await startShow(p, '50', count, '0', what))) continue;
    await pause(800);
    const pic = await p.capture();
    const client = clientOf(pic);
    if (!check(client, `${what}: the page is the window, black below its title bar`)) continue;
    checkEq(pic.count(client, isWhite), 0, `${what}: white pixels after 800 ms`);
    checkEq(pic.count(client, (c) => c === BLACK), client.w * client.h, `${what}: black pixels of the client area ${showRect(client)}`);
    check((await p.dialogs()).length === 0, `${what}: no box opens`);
    await p.clickCloseBox();
    checkEq(await p.waitExit(3000), '0', `${what}: the close box ends the program with`);
    await p.end();
  }
}

export async function beep(env) {
  const cases = [
    { edit1: '0', edit3: '300', period: 300 },
    { edit1: '0', edit3: '1', period: 10 },  // below 10 ms a timer runs at 10 ms
    { edit1: '0', edit3: '0', period: 0, watch: 3000 },
    // Longer than the page's output runs silent: it rests between beeps, each beep wakes it.
    { edit1: '0', edit3: '2500', period: 2500, watch: 5600 },
    { edit1: 'abc', edit3: '300', fails: true, period: 500 },  // the start fails on Edit1: the stored 500 ms
  ];
  for (const c of cases) {
    const what = `beep period ${show(c.edit3)}${c.fails ? ' after a failed start' : ''}`;
    const p = await env.open();
    await p.pressStart(c.edit1, '0', c.edit3);
    if (c.fails) check(await p.waitDialog('is not a valid integer value', 3000), `${what}: the error box opens`);
    else check(await waitFor(async () => Object.keys(await p.controls()).length === 0, 5000), `${what}: the show starts`);
    const t0 = await p.pageNow();
    await pause(c.watch || 2200);
    const t1 = await p.pageNow();
    const log = await p.audio();
    // Silent for a while, the page's output rests (it costs the page nothing then).
    const rests = log.states.filter((s) => s.t >= t0 && s.t <= t1 && s.state === 'suspended').length;
    if (c.period === 0) checkEq(await p.page.evaluate(() => VelmoraPage.audio && VelmoraPage.audio.context.state), 'suspended', `${what}: the audio output after ${Math.round(t1 - t0)} ms`);
    if (c.period > 2200) check(rests >= 1, `${what}: the audio output rested ${rests} times between the beeps`);
    const starts = log.starts.filter((s) => s.t >= t0 && s.t <= t1);
    const times = starts.map((s) => s.t);
    if (c.period === 0) {
      checkEq(log.starts.length, 0, `${what}: sounds started`);
      checkEq(log.peaks, 0, `${what}: moments the analyser heard sound`);
      await p.end();
      continue;
    }
    const expected = Math.floor((t1 - t0) / c.period), slack = Math.max(1, Math.floor(expected / 10));
    check(times.length + slack >= expected && times.length <= expected + slack,
      `${what}: ${times.length} sounds started in ${Math.round(t1 - t0)} ms, about ${expected} expected`);
    const gap = medianGap(times);
    check(gap >= c.period * 0.8 && gap <= c.period * 1.25, `${what}: median gap ${gap.toFixed(1)} ms`);
    note(`${what}: ${times.length} sounds in ${Math.round(t1 - t0)} ms, median gap ${gap.toFixed(1)} ms`);
    check(starts.every((s) => s.state === 'running'), `${what}: the audio ran at every start: ${show([...new Set(starts.map((s) => s.state))])}`);
    if (c.period >= 300) {
      // Each beep is heard on the way to the output, as one burst.
      const onsets = log.onsets.filter((t) => t >= t0 && t <= t1 + 100);
      check(Math.abs(onsets.length - times.length) <= 1, `${what}: the analyser heard ${onsets.length} bursts for ${times.length} sounds`);
      check(medianGap(onsets) >= c.period * 0.8 && medianGap(onsets) <= c.period * 1.25, `${what}: median gap of the bursts heard ${medianGap(onsets).toFixed(1)} ms`);
    }
    await p.end();
  }
}

// Keys typed during the show reach no hidden control: Tab, digits, Backspace,
// Enter and Space change neither the dot count nor the periods, open no box
// and show no control; Escape does not end the show.
export async function keysNeverReachAHiddenControl(env) {
  const p = await env.open();
  if (!(await startShow(p, '50', '3', '0', 'show of 3 dots a tick'))) return;
  await pause(300);
  const rate = async () => {
    const a = await p.capture();
    await pause(1000);
    const b = await p.capture();
    const c = clientOf(b);
    return c ? b.count(c, isWhite) - a.count(c, isWhite) : -1;
  };
  const before = await rate();
  check(before > 20 && before < 80, `about 60 dots a second at 3 dots every 50 ms: ${before}`);
  for (let i = 0; i < 6; ++i) {
    await p.key('Tab');
    await p.page.keyboard.type('99');
    await p.key('Backspace');
    await p.key('Enter');
    await p.key('Space');
  }
  await p.shiftTab();
  await p.page.keyboard.type('0000');
  await p.key('Escape');
  await pause(300);
  const after = await rate();
  check(after > 20 && after < 80, `after the keys, still about 60 dots a second: ${after}`);
  checkEq((await p.dialogs()).length, 0, 'boxes open after the keys');
  checkEq(Object.keys(await p.controls()).length, 0, 'controls that show after the keys');
  checkEq(await p.exitStatus(), undefined, 'the exit status after the keys (the show goes on)');
}
