// The page Velmora runs in. It stands for the desktop and draws the program's
// windows, controls, hints and boxes as the web backend asks (imports.js),
// and tells the program of presses, closes, resizes, box closes and ticks
// (Module._velmora_*). It starts the program when the page has loaded.
//
// What the page shows, and how to find it:
//   #desktop                        the desktop: the page behind the windows
//   section.window[aria-label]      a window, labelled with its caption;
//                                   data-state "normal", "maximized" or "minimized"
//     .titlebar                     19 px: img.icon, .caption, button.close-box "Close"
//     .client                       the client area: canvas.pixels under the controls
//       input.edit[aria-label]      an entry; its label is its hint
//       button.button               a push button; .help has the question-mark glyph
//   div.hint[role=tooltip]          the hint beside the pointer, while it shows
//   dialog.box[role=alertdialog]    a modal box, labelled by its caption (.box-caption)
//                                   and described by its text (.box-text); its icon
//                                   is .box-icon[role=img] ("Error", ...) or none;
//                                   its buttons are in .box-buttons ("OK", ...)
//   #ended[role=status]             once the program has ended: "Velmora has ended."
//                                   and the button "Start Velmora again"
//   <html data-exit-status>         the program's exit status once it has ended
//   VelmoraPage.audio               {context, analyser} after the first click or key:
//                                   every beep passes the analyser on its way out
'use strict';

var VelmoraPage = (function () {
  const kFrame = 4;
  const kCaption = 19;
  const kHintDelayMs = 500;
  const kHintShownMs = 2500;
  const kBeepMs = 150;
  const kStates = ['normal', 'minimized', 'maximized'];
  const kFonts = '"DejaVu Sans", "Liberation Sans", sans-serif';
  // The library's box buttons and icons, in the seam's order.
  const kBoxButtons = [['OK'], ['OK', 'Cancel'], ['Yes', 'No'], ['Yes', 'No', 'Cancel']];
  const kBoxResults = {OK: 0, Cancel: 1, Yes: 2, No: 3};
  const kBoxIcons = [null, 'Error', 'Question', 'Warning', 'Information'];
  // The sounds' pitches: the alert first, as the seam numbers them.
  const kSoundHz = [880, 440, 660, 600, 990];

  const windows = new Map();  // id: {id, kind, element, form, ...}
  const timers = new Map();   // id: the page's timer
  const boxes = [];           // the open boxes, the newest last
  let program = null;         // the module once it runs
  let mainReturned = false, mainStatus = 0, eventsAreOver = false, ended = false;
  const page = {audio: null};

  function el(tag, className, attrs) {
    const e = document.createElement(tag);
    if (className) e.className = className;
    for (const [k, v] of Object.entries(attrs || {})) e.setAttribute(k, v);
    return e;
  }

  function css(rgb) {
    // 0x00BBGGRR
    return 'rgb(' + (rgb & 255) + ',' + ((rgb >> 8) & 255) + ',' + ((rgb >> 16) & 255) + ')';
  }

  // Calls into the program, from an event of the page's own.
  function tell(name, ...args) {
    if (ended || !program) return;
    program['_velmora_' + name](...args);
  }

  // ---- windows ----

  function viewport() {
    const root = document.documentElement;
    return [root.clientWidth, root.clientHeight];
  }

  function layout(form) {
    const s = form.element.style;
    let width = form.width, height = form.height;
    if (form.state === 2) {
      [width, height] = viewport();
      s.left = '0px', s.top = '0px';
    } else {
      s.left = form.left + 'px', s.top = form.top + 'px';
    }
    s.width = width + 'px', s.height = height + 'px';
    form.element.dataset.state = kStates[form.state] || 'normal';
    // A maximized window's frame lies beyond the screen's edges.
    const frame = form.state === 2 ? 0 : kFrame;
    s.borderWidth = frame + 'px';
    form.client = [Math.max(0, width - 2 * frame), Math.max(0, height - 2 * frame - kCaption)];
    const c = form.clientElement.style;
    c.width = form.client[0] + 'px', c.height = form.client[1] + 'px';
    form.canvas.style.width = c.width, form.canvas.style.height = c.height;
  }

  function createForm(id, caption, left, top, width, height, color, fontPx, textColor, icon) {
    const element = el('section', 'window', {'aria-label': caption});
    element.hidden = true;
    element.style.font = fontPx + 'px ' + kFonts;
    element.style.color = css(textColor);
    const bar = el('div', 'titlebar');
    if (icon) bar.append(el('img', 'icon', {src: 'velmora-32.png', alt: '', width: 16, height: 16}));
    const captionElement = el('span', 'caption');
    captionElement.textContent = caption;
    const close = el('button', 'close-box', {'aria-label': 'Close', tabindex: '-1', type: 'button'});
    // A title bar's box takes no focus from the window.
    close.addEventListener('mousedown', (e) => e.preventDefault());
    close.addEventListener('click', () => tell('close_asked', id));
    bar.append(captionElement, close);
    const client = el('div', 'client', {tabindex: '-1'});
    client.style.background = css(color);
    const canvas = el('canvas', 'pixels');
    canvas.width = 0, canvas.height = 0;
    client.append(canvas);
    element.append(bar, client);
    const form = {id, kind: 'form', element, captionElement, clientElement: client, canvas,
                  context: canvas.getContext('2d', {alpha: false}), left, top, width, height,
                  state: 0, client: [0, 0], tabOrder: [], image: null};
    windows.set(id, form);
    element.addEventListener('mousedown', () => { if (!boxes.length) tell('pressed', id); });
    element.addEventListener('keydown', (e) => keyOnForm(form, e));
    document.getElementById('desktop').append(element);
    layout(form);
  }

  function showForm(id, state) {
    const form = windows.get(id);
    if (!form || form.kind !== 'form') return;
    form.element.hidden = state === 1;
    setShowState(id, state);
  }

  function setShowState(id, state) {
    const form = windows.get(id);
    if (!form || form.kind !== 'form') return;
    form.state = state;
    form.element.hidden = state === 1;
    if (state === 1) form.client = [0, 0];
    else layout(form);
    // The screen, where the browser grants it (only from a click or key).
    if (state === 2 && document.fullscreenEnabled && !document.fullscreenElement) {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }

  function clientSize(id) {
    const form = windows.get(id);
    return form && form.kind === 'form' ? form.client : [0, 0];
  }

  function pageResized() {
    for (const form of windows.values()) {
      if (form.kind !== 'form' || form.state !== 2) continue;
      layout(form);
      tell('resized', form.id);
    }
  }

  function putPixels(id, buffer, pointer, width, height, x, y, w, h) {
    const form = windows.get(id);
    if (!form || form.kind !== 'form' || width <= 0 || height <= 0) return;
    const canvas = form.canvas;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width, canvas.height = height;
      form.image = null;
    }
    // An image over the program's memory: nothing is copied until the put.
    // It is made again when the memory has grown (a new buffer) or moved.
    const i = form.image;
    if (!i || i.buffer !== buffer || i.pointer !== pointer || i.data.width !== width ||
        i.data.height !== height) {
      const bytes = new Uint8ClampedArray(buffer, pointer, width * height * 4);
      form.image = {buffer, pointer, data: new ImageData(bytes, width, height)};
    }
    form.context.putImageData(form.image.data, 0, 0, x, y, w, h);
  }

  // ---- controls ----

  function createControl(id, formId, kind, left, top, width, height, text, hint, wordWrap) {
    const form = windows.get(formId);
    if (!form || form.kind !== 'form') return;
    let element, label = null;
    if (kind === 0) {
      element = el('input', 'edit', {type: 'text', spellcheck: 'false', autocomplete: 'off'});
      element.value = text;
    } else {
      element = el('button', kind === 2 ? 'button help' : 'button', {type: 'button'});
      if (kind === 2) element.append(helpGlyph());
      label = el('span', 'label');
      label.textContent = text;
      element.append(label);
      element.addEventListener('click', () => tell('clicked', id));
    }
    if (wordWrap) element.classList.add('wrap');
    if (hint) {
      element.setAttribute('aria-label', hint);
      if (label) element.setAttribute('aria-label', text), element.setAttribute('aria-description', hint);
      hints.attach(element, hint);
    }
    const s = element.style;
    s.left = left + 'px', s.top = top + 'px', s.width = width + 'px', s.height = height + 'px';
    element.dataset.velmora = id;
    form.clientElement.append(element);
    windows.set(id, {id, kind: kind === 0 ? 'edit' : 'button', element, label, form});
  }

  function helpGlyph() {
    const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
    svg.setAttribute('class', 'glyph');
    svg.setAttribute('viewBox', '0 0 16 16');
    svg.setAttribute('aria-hidden', 'true');
    svg.innerHTML = '<path d="M5 5.2a3 3 0 1 1 4.4 2.6c-.9.5-1.4 1-1.4 2v.8" fill="none" ' +
                    'stroke="#0040a0" stroke-width="2.2"/><rect x="6.9" y="12" width="2.2" ' +
                    'height="2.4" fill="#0040a0"/>';
    return svg;
  }

  function setTabOrder(formId, ids) {
    const form = windows.get(formId);
    if (form && form.kind === 'form') form.tabOrder = ids;
  }

  function canFocus(w) {
    return w && !w.element.hidden && !w.element.disabled;
  }

  // Tab and Shift+Tab walk the window's controls in their order, round;
  // the browser's own walk would leave the window.
  function keyOnForm(form, e) {
    if (e.key !== 'Tab' || e.altKey || e.ctrlKey || e.metaKey) return;
    e.preventDefault();
    const order = form.tabOrder.map((id) => windows.get(id)).filter(canFocus);
    if (!order.length) return;
    const at = order.findIndex((w) => w.element === document.activeElement);
    let next;
    if (at < 0) next = e.shiftKey ? order.length - 1 : 0;
    else next = (at + (e.shiftKey ? order.length - 1 : 1)) % order.length;
    order[next].element.focus();
  }

  function text(id) {
    const w = windows.get(id);
    if (!w) return '';
    if (w.kind === 'form') return w.captionElement.textContent;
    if (w.kind === 'edit') return w.element.value;
    return w.label.textContent;
  }

  function setText(id, value) {
    const w = windows.get(id);
    if (!w) return;
    if (w.kind === 'form') {
      w.captionElement.textContent = value;
      w.element.setAttribute('aria-label', value);
    } else if (w.kind === 'edit') {
      w.element.value = value;
    } else {
      w.label.textContent = value;
      if (w.element.hasAttribute('aria-description')) w.element.setAttribute('aria-label', value);
    }
  }

  function setVisible(id, visible) {
    const w = windows.get(id);
    if (!w) return;
    if (w.kind === 'form') {
      w.element.hidden = !visible || w.state === 1;
      return;
    }
    w.element.hidden = !visible;
    if (!visible) hints.leave(w.element);
  }

  function setEnabled(id, enabled) {
    const w = windows.get(id);
    if (!w) return;
    if (w.kind === 'form') {
      w.disabled = !enabled;
      modality();
    } else {
      w.element.disabled = !enabled;
    }
  }

  function focused() {
    const active = document.activeElement;
    for (const w of windows.values()) {
      if (w.kind === 'form' && w.clientElement === active) return w.id;
      if (w.kind !== 'form' && w.element === active) return w.id;
    }
    return 0;
  }

  function focus(id) {
    const w = windows.get(id);
    if (!w) return;
    (w.kind === 'form' ? w.clientElement : w.element).focus({preventScroll: true});
  }

  function destroy(id) {
    const w = windows.get(id);
    if (!w) return;
    if (w.kind === 'form') {
      for (const [other, c] of windows) if (c.form === w) windows.delete(other);
    }
    hints.leave(w.element);
    w.element.remove();
    windows.delete(id);
  }

  // ---- hints ----

  const hints = (function () {
    let element = null, target = null, showTimer = 0, hideTimer = 0, x = 0, y = 0;
    function clear() {
      clearTimeout(showTimer), clearTimeout(hideTimer);
      showTimer = hideTimer = 0;
      if (element) element.remove(), element = null;
    }
    function show(text) {
      element = el('div', 'hint', {role: 'tooltip'});
      element.textContent = text;
      document.body.append(element);
      // Below the pointer, and inside the page.
      const [w, h] = viewport();
      const r = element.getBoundingClientRect();
      element.style.left = Math.max(0, Math.min(x, w - r.width - 1)) + 'px';
      element.style.top = (y + 20 + r.height > h ? Math.max(0, y - r.height - 4) : y + 20) + 'px';
      hideTimer = setTimeout(clear, kHintShownMs);
    }
    return {
      attach(control, text) {
        control.addEventListener('mouseenter', (e) => {
          clear();
          target = control, x = e.clientX, y = e.clientY;
          showTimer = setTimeout(() => { showTimer = 0; show(text); }, kHintDelayMs);
        });
        control.addEventListener('mousemove', (e) => {
          if (showTimer) x = e.clientX, y = e.clientY;
        });
        control.addEventListener('mouseleave', () => this.leave(control));
        control.addEventListener('mousedown', () => this.leave(control));
      },
      leave(control) {
        if (target === control) clear(), target = null;
      },
      clear,
    };
  })();

  // ---- boxes ----

  function stopSign() {
    const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
    svg.setAttribute('viewBox', '0 0 32 32');
    svg.innerHTML = '<circle cx="16" cy="16" r="15" fill="#cc0000"/>' +
                    '<path d="M10.5 10.5l11 11M21.5 10.5l-11 11" stroke="#fff" ' +
                    'stroke-width="4" stroke-linecap="round"/>';
    return svg;
  }

  function otherIcon(kind) {
    const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
    svg.setAttribute('viewBox', '0 0 32 32');
    const letter = {Question: '?', Warning: '!', Information: 'i'}[kind];
    const shape = kind === 'Warning' ? '<path d="M16 1L31 30H1z" fill="#f0c000"/>'
                                     : '<circle cx="16" cy="16" r="15" fill="#0040c0"/>';
    svg.innerHTML = shape + '<text x="16" y="24" font-size="20" font-weight="bold" ' +
                    'text-anchor="middle" font-family=\'' + kFonts + '\' fill="' +
                    (kind === 'Warning' ? '#000' : '#fff') + '">' + letter + '</text>';
    return svg;
  }

  function openBox(id, caption, message, icon, buttons) {
    hints.clear();
    const box = el('dialog', 'box', {role: 'alertdialog', 'aria-modal': 'true',
                                     'aria-labelledby': 'box-caption-' + id,
                                     'aria-describedby': 'box-text-' + id});
    const captionElement = el('div', 'box-caption', {id: 'box-caption-' + id});
    captionElement.textContent = caption;
    const body = el('div', 'box-body');
    const iconName = kBoxIcons[icon] || null;
    if (iconName) {
      const i = el('div', 'box-icon', {role: 'img', 'aria-label': iconName});
      i.append(iconName === 'Error' ? stopSign() : otherIcon(iconName));
      body.append(i);
    }
    const textElement = el('div', 'box-text', {id: 'box-text-' + id});
    textElement.textContent = message;
    body.append(textElement);
    const row = el('div', 'box-buttons');
    const names = kBoxButtons[buttons] || kBoxButtons[0];
    const entry = {id, element: box, buttons: [], names};
    for (const name of names) {
      const b = el('button', 'button', {type: 'button'});
      b.textContent = name;
      b.addEventListener('click', () => closeBox(entry, kBoxResults[name]));
      row.append(b);
      entry.buttons.push(b);
    }
    box.append(captionElement, body, row);
    box.addEventListener('keydown', (e) => keyOnBox(entry, e));
    document.body.append(box);
    boxes.push(entry);
    modality();
    // Not showModal(): that would make the windows' close boxes inert too,
    // and a window can always be closed. The page keeps the rest inert itself.
    box.show();
    entry.buttons[0].focus();
  }

  function keyOnBox(entry, e) {
    if (e.key === 'Escape') {
      e.preventDefault();
      // Escape means Cancel, or OK where OK is the only way out.
      if (entry.names.includes('Cancel')) closeBox(entry, kBoxResults.Cancel);
      else if (entry.names.length === 1) closeBox(entry, kBoxResults.OK);
    } else if (e.key === 'Tab') {
      e.preventDefault();
      const at = entry.buttons.indexOf(document.activeElement);
      const n = entry.buttons.length;
      entry.buttons[(at + (e.shiftKey ? n - 1 : 1) + n) % n].focus();
    }
  }

  function closeBox(entry, result) {
    const at = boxes.indexOf(entry);
    if (at < 0) return;
    boxes.splice(at, 1);
    entry.element.close();
    entry.element.remove();
    modality();
    if (boxes.length) boxes[boxes.length - 1].buttons[0].focus();
    tell('box_closed', entry.id, result);
    if (!boxes.length && mainReturned && mainStatus !== 0) end(mainStatus);
  }

  // While a box is open no window takes input, nor does a disabled one; but
  // a window's close box always works.
  function modality() {
    const modal = boxes.length > 0;
    for (const w of windows.values()) {
      if (w.kind !== 'form') continue;
      w.clientElement.inert = modal || !!w.disabled;
      w.element.classList.toggle('inactive', modal);
    }
  }

  // A press outside the open box leaves the focus in the box.
  document.addEventListener('mousedown', (e) => {
    if (!boxes.length) return;
    const top = boxes[boxes.length - 1];
    if (!top.element.contains(e.target)) e.preventDefault();
  }, true);

  // ---- timers ----

  function startTimer(id, ms) {
    stopTimer(id);
    const tick = () => tell('timer', id);
    if (ms <= 0x7fffffff) {
      timers.set(id, setInterval(tick, ms));
      return;
    }
    // Longer than the page's timers wait: in pieces, to the due time.
    let due = performance.now() + ms;
    const wait = () => {
      const left = due - performance.now();
      if (left <= 0) due += ms, tick();
      if (timers.has(id)) timers.set(id, setTimeout(wait, Math.min(Math.max(left, 0), 0x7fffffff)));
    };
    timers.set(id, setTimeout(wait, 0x7fffffff));
  }

  function stopTimer(id) {
    if (!timers.has(id)) return;
    clearTimeout(timers.get(id));
    timers.delete(id);
  }

  // ---- sound ----

  // The browser lets a page sound only after a click or key of the user's:
  // the first one makes the audio, and any later one wakes it again.
  function wakeAudio(e) {
    if (!e.isTrusted || ended) return;
    try {
      if (!page.audio) {
        const context = new AudioContext();
        const analyser = context.createAnalyser();
        analyser.fftSize = 2048;
        analyser.connect(context.destination);
        page.audio = {context, analyser, playing: null};
      }
      if (page.audio.context.state === 'suspended') page.audio.context.resume().catch(() => {});
    } catch (err) {
      console.error('velmora page: no audio: ' + err);
    }
  }
  document.addEventListener('mousedown', wakeAudio, true);
  document.addEventListener('keydown', wakeAudio, true);

  function beep(sound) {
    const audio = page.audio;
    if (!audio || audio.context.state !== 'running') return;
    const t = audio.context.currentTime;
    // A new beep cuts off one still sounding.
    if (audio.playing) audio.playing.stop(t);
    const osc = audio.context.createOscillator();
    osc.type = 'triangle';
    osc.frequency.value = kSoundHz[sound] || kSoundHz[0];
    const gain = audio.context.createGain();
    const len = kBeepMs / 1000;
    gain.gain.setValueAtTime(0, t);
    gain.gain.linearRampToValueAtTime(0.4, t + 0.005);
    gain.gain.setValueAtTime(0.4, t + len - 0.03);
    gain.gain.linearRampToValueAtTime(0, t + len);
    osc.connect(gain).connect(audio.analyser);
    osc.start(t);
    osc.stop(t + len);
    audio.playing = osc;
    osc.onended = () => { if (audio.playing === osc) audio.playing = null; gain.disconnect(); };
  }

  // ---- the program's start and end ----

  function setTitle(title) {
    document.title = title;
  }

  function start(module) {
    program = module;
    let status = 1;
    try {
      status = module.callMain([]);
    } catch (e) {
      console.error('velmora page: the program failed to start: ' + e);
    }
    mainReturned = true;
    mainStatus = status | 0;
    // A start-up that failed ends once its box is closed; a program whose
    // events ended already (its window closed) ends now.
    if (eventsAreOver || (mainStatus !== 0 && !boxes.length)) end(mainStatus);
  }

  function eventsOver() {
    eventsAreOver = true;
    if (mainReturned) end(mainStatus);
  }

  function end(status) {
    if (ended) return;
    ended = true;
    for (const id of [...timers.keys()]) stopTimer(id);
    hints.clear();
    for (const b of boxes.splice(0)) b.element.remove();
    for (const w of windows.values()) w.element.remove();
    windows.clear();
    if (page.audio && page.audio.playing) page.audio.playing.stop();
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    document.documentElement.dataset.exitStatus = String(status);
    const notice = document.getElementById('ended');
    notice.hidden = false;
    notice.querySelector('button').focus();
  }

  window.addEventListener('resize', pageResized);
  document.addEventListener('fullscreenchange', pageResized);
  document.addEventListener('DOMContentLoaded', () => {
    document.querySelector('#ended button').addEventListener('click', () => location.reload());
  });

  return Object.assign(page, {
    start, setTitle, eventsOver, createForm, createControl, destroy, setTabOrder, showForm,
    setShowState, clientSize, text, setText, setVisible, setEnabled, focused, focus, putPixels,
    startTimer, stopTimer, openBox, beep,
  });
})();

var Module = {
  onRuntimeInitialized: function () {
    VelmoraPage.start(Module);
  },
};
