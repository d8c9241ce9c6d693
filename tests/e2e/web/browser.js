// Debian's Chromium, headless, through puppeteer-core: its flags, and the
// hook every page gets before its own script runs, which puts an analyser on
// the way to the audio output and notes every sound source started.
import puppeteer from 'puppeteer-core';

export const VIEWPORT = { width: 1280, height: 1024 };

export async function launch(profile) {
  const args = [
    // Nothing of the browser's own talks to the network or wakes up on its own.
    '--disable-background-networking',
    '--disable-component-update',
    '--no-first-run',
    '--no-default-browser-check',
    // Timers keep their pace whatever the page's visibility (puppeteer's own defaults, made plain).
    '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
  ];
  // As root Chromium's sandbox cannot start.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: process.env.VELMORA_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    defaultViewport: VIEWPORT,
    args,
  });
}

// Debian's Firefox ESR, headless, driven over WebDriver BiDi.
// The screen of a headless Firefox: the size its fullscreen takes.
const FIREFOX_SCREEN = { width: 1280, height: 1024 };

export function launchFirefox(profile, { screen = FIREFOX_SCREEN } = {}) {
  return puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.VELMORA_FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    userDataDir: profile,
    defaultViewport: { width: screen.width, height: screen.height },
    // A command that gets no answer fails within a case's time, not after 180 s.
    protocolTimeout: 60000,
    extraPrefsFirefox: {
      // No sound server here: a mock output lets an AudioContext run.
      'media.cubeb.force_mock_context': true,
      'media.autoplay.default': 0,
      'media.autoplay.blocking_policy': 0,
      // Fullscreen at once, with no notice over the page.
      'full-screen-api.transition-duration.enter': '0 0',
      'full-screen-api.transition-duration.leave': '0 0',
      'full-screen-api.warning.timeout': 0,
      'full-screen-api.warning.delay': 0,
      // Timers keep their pace in a page behind another.
      'dom.min_background_timeout_value': 4,
      'dom.timeout.enable_budget_timer_throttling': false,
      'browser.shell.checkDefaultBrowser': false,
      'browser.startup.homepage_override.mstone': 'ignore',
    },
    env: { ...process.env, MOZ_HEADLESS_WIDTH: String(screen.width), MOZ_HEADLESS_HEIGHT: String(screen.height) },
  });
}

// Runs in every page before its scripts. Every connection to an audio
// destination goes through one AnalyserNode of that context, read every 5 ms:
// a rise above the floor after quiet is an onset. Every source started is
// noted with its context's state, and every change of a context's state.
export function audioTap() {
  const log = { starts: [], onsets: [], peaks: 0, states: [] };
  Object.defineProperty(window, '__velmoraAudio', { value: log });
  const connect = AudioNode.prototype.connect;
  const taps = new WeakMap();
  const tap = (context) => {
    let a = taps.get(context);
    if (a) return a;
    a = context.createAnalyser();
    a.fftSize = 256;
    connect.call(a, context.destination);
    taps.set(context, a);
    context.addEventListener('statechange', () => log.states.push({ t: performance.now(), state: context.state }));
    const samples = new Float32Array(a.fftSize);
    let loud = false, quiet = 0;
    setInterval(() => {
      a.getFloatTimeDomainData(samples);
      let peak = 0;
      for (const v of samples) peak = Math.max(peak, Math.abs(v));
      if (peak > 0.02) {
        log.peaks++;
        if (!loud) log.onsets.push(performance.now());
        loud = true;
        quiet = 0;
      } else if (peak < 0.005 && ++quiet >= 3) loud = false;
    }, 5);
    return a;
  };
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      connect.call(this, tap(target.context), ...rest);
      return target;
    }
    return connect.call(this, target, ...rest);
  };
  const start = AudioScheduledSourceNode.prototype.start;
  AudioScheduledSourceNode.prototype.start = function (...a) {
    log.starts.push({ t: performance.now(), state: this.context.state });
    return start.apply(this, a);
  };
}
