// The page Velmora runs in. It stands for the desktop and draws the program's
// windows, controls, hints and boxes as the web backend asks (imports.js),
// and tells the program of presses, closes, resizes, box closes and ticks
// (Module._velmora_*). This file holds what the page's parts share, and the
// program's start and end; page-windows.js, page-controls.js, page-hints.js,
// page-boxes.js, page-timers.js and page-sound.js add one concern each.
//
// What the page shows, and how to find it:
//   #desktop                        the desktop: the page behind the windows
//   section.window[aria-label]      a window, labelled with its caption;
//                                   data-state "normal", "maximized" or "minimized"
//     .titlebar                     img.icon, .caption, button.close-box "Close"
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

var VelmoraPage = {
  audio: null,
  windows: new Map(),  // id: {id, kind, element, form, ...}
  boxes: [],           // the open boxes, the newest last
  fonts: '"DejaVu Sans", "Liberation Sans", sans-serif',
  ended: false,
  program: null,       // the module once it runs

  el(tag, className, attrs) {
    const e = document.createElement(tag);
    if (className) e.className = className;
    for (const [k, v] of Object.entries(attrs || {})) e.setAttribute(k, v);
    return e;
  },

  css(rgb) {
    // 0x00BBGGRR
    return 'rgb(' + (rgb & 255) + ',' + ((rgb >> 8) & 255) + ',' + ((rgb >> 16) & 255) + ')';
  },

  viewport() {
    const root = document.documentElement;
    return [root.clientWidth, root.clientHeight];
  },

  // Calls into the program, from an event of the page's own.
  tell(name, ...args) {
    if (this.ended || !this.program) return;
    this.program['_velmora_' + name](...args);
  },

  setTitle(title) {
    document.title = title;
  },
};

// The program's start and end: start-up returns at once and the events go
// on; the program has ended when start-up has returned and either its
// events are over (its window closed) or it failed, once its box is closed.
(function (P) {
  let mainReturned = false, mainStatus = 0, eventsAreOver = false;

  function start(module) {
    P.program = module;
    let status = 1;
    try {
      status = module.callMain([]);
    } catch (e) {
      console.error('velmora page: the program failed to start: ' + e);
    }
    mainReturned = true;
    mainStatus = status | 0;
    if (eventsAreOver || (mainStatus !== 0 && !P.boxes.length)) end(mainStatus);
  }

  function eventsOver() {
    eventsAreOver = true;
    if (mainReturned) end(mainStatus);
  }

  function aborted() {
    end(1);
  }

  function boxesClosed() {
    if (mainReturned && mainStatus !== 0) end(mainStatus);
  }

  // Everything of the program off the page.
  function reset() {
    P.stopAllTimers();
    P.hints.clear();
    P.closeAllBoxes();
    for (const w of P.windows.values()) w.element.remove();
    P.windows.clear();
    P.silence();
  }

  function end(status) {
    if (P.ended) return;
    P.ended = true;
    reset();
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    document.documentElement.dataset.exitStatus = String(status);
    const notice = document.getElementById('ended');
    notice.hidden = false;
    notice.querySelector('button').focus();
  }

  document.addEventListener('DOMContentLoaded', () => {
    document.querySelector('#ended button').addEventListener('click', () => location.reload());
  });

  Object.assign(P, {start, eventsOver, boxesClosed, reset, aborted});
})(VelmoraPage);

var Module = {
  onRuntimeInitialized: function () {
    VelmoraPage.start(Module);
  },
  // The program died (out of memory, say): it has ended, and not well.
  onAbort: function () {
    VelmoraPage.aborted();
  },
};
