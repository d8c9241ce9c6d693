// The conformance suite's side of the page: it runs the suite (its main) in
// place of the program, and passes the driver's input and screen reads to
// the runner outside (run.cjs), which exposes them as window.conformance*.
'use strict';

var ConformancePage = (function (P) {
  function clientRect(form) {
    const w = P.windows.get(form);
    return w && w.kind === 'form' ? w.clientElement.getBoundingClientRect() : null;
  }
  const keys = ['Tab', 'ShiftTab', 'Enter', 'Space', 'Character'];

  return {
    async click(form, x, y) {
      const r = clientRect(form);
      if (r) await window.conformanceMouse(r.left + x + 0.5, r.top + y + 0.5);
    },
    async key(key, character) {
      await window.conformanceKey(keys[key] || 'Enter', String.fromCharCode(character));
    },
    async switchAway() {
      await window.conformanceSwitchAway();
    },
    async switchBack(form) {
      const w = P.windows.get(form);
      const r = w && w.kind === 'form' ? w.element.getBoundingClientRect() : null;
      // Back to the page, and a click on the form's caption.
      await window.conformanceSwitchBack(r ? r.left + 40 : -1, r ? r.top + 13 : -1);
    },
    clientPixels(form) {
      const w = P.windows.get(form);
      return w && w.kind === 'form' ? w.client[0] * w.client[1] : 0;
    },
    // The screen's client area, as 0x00BBGGRR into the program's memory at out.
    async capture(form, out, capacity) {
      const w = P.windows.get(form);
      if (!w || w.kind !== 'form') return 0;
      const r = w.clientElement.getBoundingClientRect();
      const [width, height] = w.client;
      const png = await window.conformanceCapture(r.left, r.top, width, height);
      const blob = await (await fetch('data:image/png;base64,' + png)).blob();
      const image = await createImageBitmap(blob);
      const canvas = new OffscreenCanvas(width, height);
      const context = canvas.getContext('2d');
      context.drawImage(image, 0, 0);
      const data = context.getImageData(0, 0, width, height).data;
      const n = Math.min(capacity, width * height);
      const heap = Module.HEAPU32;
      for (let i = 0; i < n; i++) {
        heap[(out >> 2) + i] = data[i * 4] | (data[i * 4 + 1] << 8) | (data[i * 4 + 2] << 16);
      }
      return n;
    },
    openBox() {
      return P.boxes.length ? P.boxes[P.boxes.length - 1].id : 0;
    },
    // The screen log into the program's memory, two ints an entry, and emptied.
    logSize() {
      return this.screenLog.length;
    },
    takeLog(out, count) {
      const n = Math.min(count, this.screenLog.length);
      for (let i = 0; i < n; i++) {
        Module.HEAP32[(out >> 2) + 2 * i] = this.screenLog[i][0];
        Module.HEAP32[(out >> 2) + 2 * i + 1] = this.screenLog[i][1];
      }
      this.screenLog.splice(0);
      return n;
    },
    focusBox(id) {
      const box = P.boxes.find((b) => b.id === id);
      if (box) box.buttons[0].focus();
    },
  };
})(VelmoraPage);

// What reaches the screen, in order, as the page's elements and canvases are
// changed: each change is noted as the browser's own calls take it, outside
// the backend. Kinds as the driver numbers them (Driver.h, Shown::What).
(function (P) {
  const kPixels = 0, kShow = 1, kHide = 2, kText = 3, kEnable = 4, kDisable = 5, kState = 6, kBox = 7;
  const log = [];
  function windowOf(element) {
    for (const w of P.windows.values()) {
      if (w.element === element) return w.id;
      if (w.kind === 'form' && (w.canvas === element || w.captionElement === element)) return w.id;
      if (w.label === element) return w.id;
    }
    return -1;
  }
  function wrapSetter(proto, name, note) {
    const d = Object.getOwnPropertyDescriptor(proto, name);
    Object.defineProperty(proto, name, {
      ...d,
      set(value) {
        const id = windowOf(this);
        if (id >= 0) note(id, value);
        d.set.call(this, value);
      },
    });
  }
  wrapSetter(HTMLElement.prototype, 'hidden', (id, v) => log.push([v ? kHide : kShow, id]));
  wrapSetter(HTMLInputElement.prototype, 'value', (id) => log.push([kText, id]));
  wrapSetter(Node.prototype, 'textContent', (id) => log.push([kText, id]));
  for (const proto of [HTMLButtonElement.prototype, HTMLInputElement.prototype])
    wrapSetter(proto, 'disabled', (id, v) => log.push([v ? kDisable : kEnable, id]));
  const setAttribute = Element.prototype.setAttribute;
  Element.prototype.setAttribute = function (name, value) {
    if (name === 'data-state') {
      const id = windowOf(this);
      if (id >= 0) log.push([kState, id]);
    }
    return setAttribute.call(this, name, value);
  };
  // Pixels reach a window's canvas put from the program's memory, or filled
  // one by one where the page fills a single pixel.
  for (const name of ['putImageData', 'fillRect']) {
    const draw = CanvasRenderingContext2D.prototype[name];
    CanvasRenderingContext2D.prototype[name] = function (...args) {
      const id = windowOf(this.canvas);
      if (id >= 0) log.push([kPixels, id]);
      return draw.apply(this, args);
    };
  }
  const show = HTMLDialogElement.prototype.show;
  HTMLDialogElement.prototype.show = function () {
    log.push([kBox, 0]);
    return show.call(this);
  };
  ConformancePage.screenLog = log;
})(VelmoraPage);

// The suite, not the program: a window closed ends nothing here.
VelmoraPage.eventsOver = function () {};
// The page's query, when there is one, is the cases' filter.
Module.onRuntimeInitialized = function () {
  VelmoraPage.program = Module;
  const filter = decodeURIComponent(location.search.slice(1));
  Module.callMain(filter ? ['--gtest_filter=' + filter] : []);
};
