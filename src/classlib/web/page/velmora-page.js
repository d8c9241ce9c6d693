// The page Velmora runs in. It stands for the desktop and draws the program's
// windows, controls, hints and boxes as the web backend asks (imports.js),
// and tells the program of presses, closes, resizes, box closes and ticks
// (Module._velmora_*). This file holds what the page's parts share, and the
// program's start and end; page-windows.js, page-controls.js, page-hints.js,
// page-boxes.js, page-timers.js, page-sound.js and page-menu.js add one
// concern each.
//
// What the page shows, and how to find it:
//   #desktop                        the desktop: the page behind the windows
//   section.window[aria-label]      a window, labelled with its caption;
//                                   data-state "normal", "maximized" or "minimized"
//     .titlebar                     button.icon-box "Window menu" (img.icon inside, opens
//                                   the window menu), .caption, button.close-box "Close"
//     canvas.pixels[role=img]       the client area's pixels, named by the window's caption
//     .client                       the client area: canvas.pixels under the controls
//       input.edit[aria-label]      an entry; its label is its hint
//       button.button               a push button; .help has the question-mark glyph
//   div.window-menu[role=menu]      the window menu while it is open (Alt+Space, or a click
//                                   on the icon), labelled with the caption: one
//                                   [role=menuitem] "Close", aria-keyshortcuts "Alt+F4",
//                                   its .menu-label and .menu-keys; it has the focus
//   div.hint[role=tooltip]          the hint beside the pointer, while it shows
//   dialog.box[role=alertdialog]    a modal box, labelled by its caption (.box-caption)
//                                   and described by its text (.box-text); its icon
//                                   is .box-icon[role=img] ("Error", ...) or none;
//                                   its buttons are in .box-buttons ("OK", ...)
//   #ended                          once the program has ended: role status after a
//                                   close ("Velmora has ended." and the button "Start
//                                   Velmora again"), role alert after a failure: .what
//                                   (what failed), .todo (what to do), .exit-status
//                                   ("Exit status: 1."); the button only where a
//                                   start can work
//   <html data-exit-status>         the program's exit status once it has ended
//   <html data-failure>             why it could not start or went on: no-webassembly,
//                                   program-not-loaded, program-damaged, page-not-loaded,
//                                   stopped (it failed while running)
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
  laidOutRatio: 0,     // the device pixel ratio the windows were laid out at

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

  // Device pixels a CSS pixel: the screen's density and the page's zoom.
  ratio() {
    const r = window.devicePixelRatio;
    return r > 0 && r < 64 ? r : 1;
  },

  // The key a keydown names. Where a browser leaves its value unnamed
  // ("Unidentified", as WebKit's automation does for a key pressed with
  // Shift), the key's place on the keyboard names it.
  key(e) {
    if (e.key && e.key !== 'Unidentified') return e.key;
    const byCode = {Tab: 'Tab', Escape: 'Escape', Enter: 'Enter', NumpadEnter: 'Enter', Space: ' ', F4: 'F4'};
    return byCode[e.code] || (/^Arrow/.test(e.code) ? e.code : e.key || '');
  },

  // Calls into the program, from an event of the page's own. A ratio that
  // changed unannounced (not every change fires an event) is a new size for
  // the windows first.
  tell(name, ...args) {
    if (this.ended || !this.program) return;
    if (this.ratio() !== this.laidOutRatio && this.ratioChanged) this.ratioChanged();
    this.program['_velmora_' + name](...args);
  },

  setTitle(title) {
    document.title = title;
  },
};

// The program's start and end: start-up returns at once and the events go
// on; the program has ended when start-up has returned and either its
// events are over (its window closed) or it failed, once its box is closed.
// Before it starts, whatever keeps it from starting ends it too, with 1 and
// a notice that says in plain words what failed and what to do.
(function (P) {
  let mainReturned = false, mainStatus = 0, eventsAreOver = false;
  const kServe = 'open it through a web server: scripts/run.sh --web';
  const kBuild = 'build the page again (scripts/build.sh web)';

  // The script element that holds the program (velmora.js): the page's one
  // script loaded async.
  const program = () => document.querySelector('script[async][src]');

  function start(module) {
    if (P.ended) return;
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

  // The program could not load or start, or it died (out of memory, say).
  function failed(failure, detail) {
    if (P.ended) return;
    const fromDisk = location.protocol === 'file:';
    const name = (program() && program().getAttribute('src')) || 'velmora.js';
    let what, todo;
    if (P.program && mainReturned) {
      failure = 'stopped';
      what = 'Velmora stopped: its program failed' + (detail ? ' (' + detail + ').' : '.');
      todo = 'Start it again; if it stops again, ' + kBuild + '.';
    } else if (failure === 'no-webassembly') {
      what = 'Velmora could not start: this browser runs no WebAssembly (it is switched off, or the browser is too old).';
      todo = 'Open the page in a current browser with WebAssembly switched on.';
    } else if (failure === 'program-not-loaded') {
      what = fromDisk
        ? 'Velmora could not start: its program, ' + name + ', is not beside this page, or the browser would not read it from disk.'
        : 'Velmora could not start: its program, ' + name + ', did not load (it is missing on the server, or the connection failed).';
      todo = fromDisk ? kBuild[0].toUpperCase() + kBuild.slice(1) + ' and open build/web/index.html, or ' + kServe + '.'
                      : 'Check that ' + name + ' is on the server beside index.html and load the page again, or ' + kServe + '.';
    } else {
      failure = 'program-damaged';
      what = 'Velmora could not start: its program, ' + name + ', is damaged or incomplete' +
             (detail ? ' (' + detail + ').' : '.');
      todo = kBuild[0].toUpperCase() + kBuild.slice(1) + ', or ' + kServe + '.';
    }
    document.documentElement.dataset.failure = failure;
    console.error('velmora page: ' + what);
    end(1, {what, todo, again: failure === 'stopped'});
  }

  function boxesClosed() {
    if (mainReturned && mainStatus !== 0) end(mainStatus);
  }

  // Everything of the program off the page.
  function reset() {
    P.closeWindowMenu();
    P.stopAllTimers();
    P.hints.clear();
    P.closeAllBoxes();
    for (const w of P.windows.values()) w.element.remove();
    P.windows.clear();
    P.silence();
  }

  // The notice says what ended and how; "Start Velmora again" is offered
  // only where a start can work: after the program had started.
  function end(status, how) {
    if (P.ended) return;
    P.ended = true;
    reset();
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    document.documentElement.dataset.exitStatus = String(status);
    if (!how) {
      how = status === 0 ? {what: 'Velmora has ended.', again: true}
                         : {what: 'Velmora could not start; its message said why.', todo: '', again: false};
    }
    const notice = document.getElementById('ended');
    notice.setAttribute('role', status === 0 ? 'status' : 'alert');
    notice.querySelector('.what').textContent = how.what;
    notice.querySelector('.todo').textContent = how.todo || '';
    notice.querySelector('.exit-status').textContent = status === 0 ? '' : 'Exit status: ' + status + '.';
    const again = notice.querySelector('button');
    again.hidden = !how.again;
    notice.hidden = false;
    if (how.again) again.focus();
  }

  // What keeps the program from loading: its script not there (a load error
  // reaches only the capturing window), or failing as it runs.
  window.addEventListener('error', (e) => {
    if (P.program) return;
    if (e.target === program()) failed('program-not-loaded');
    else if (program() && e.filename === program().src) failed('program-damaged', e.message);
  }, true);
  // A refused fetch of the module, before any start.
  window.addEventListener('unhandledrejection', (e) => {
    if (!P.program) failed('program-damaged', String(e.reason && e.reason.message || e.reason));
  });

  document.addEventListener('DOMContentLoaded', () => {
    document.querySelector('#ended button').addEventListener('click', () => location.reload());
    if (typeof WebAssembly !== 'object') failed('no-webassembly');
  });

  Object.assign(P, {start, eventsOver, boxesClosed, reset, failed});
})(VelmoraPage);

var Module = {
  onRuntimeInitialized: function () {
    VelmoraPage.start(Module);
  },
  // The program could not be made ready, or died: it has ended, and not well.
  onAbort: function (what) {
    VelmoraPage.failed(typeof WebAssembly === 'object' ? 'program-damaged' : 'no-webassembly',
                       what === undefined || what === '' ? '' : String(what));
  },
};
