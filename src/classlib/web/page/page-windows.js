// The page's windows: each form as a window with its frame, title bar (icon,
// caption, close box) and client area, at its stored place or maximized over
// the page (and the screen, where the browser grants it); its pixels put on
// a canvas from the program's memory; the focus among its elements.
'use strict';

(function (P) {
  const kStates = ['normal', 'minimized', 'maximized'];
  let topmost = 0;

  // The program places its windows in device pixels, scaled by the density
  // the page reported (96 x devicePixelRatio); the page lays them out in CSS
  // pixels, as they were when the form was made, so that they zoom with the
  // page. Every edge of the client area falls on a device pixel at the ratio
  // of the moment, and its canvas holds one pixel a device pixel: the
  // program's dots are single device pixels at any ratio and zoom. The frame
  // and title bar are the page's own, in CSS pixels.
  function layout(form) {
    const s = form.element.style;
    const r = P.ratio();
    const device = (css) => Math.round(css * r);
    const [pageWidth, pageHeight] = P.viewport();
    const maximized = form.state === 2;
    // A maximized window's frame lies beyond the screen's edges.
    const frame = maximized ? 0 : device(form.border);
    const caption = device(form.captionHeight);
    let left = 0, top = 0, client;
    if (maximized) {
      client = [Math.floor(pageWidth * r), Math.floor(pageHeight * r) - caption];
    } else {
      client = [device(form.css.clientWidth), device(form.css.clientHeight)];
      // The window stays on the page, as a desktop keeps a window on its
      // screen: at its stored place where that fits, else as near as fits.
      const width = client[0] + 2 * frame, height = client[1] + 2 * frame + caption;
      left = Math.max(0, Math.min(device(form.css.left), Math.floor(pageWidth * r) - width));
      top = Math.max(0, Math.min(device(form.css.top), Math.floor(pageHeight * r) - height));
    }
    client = client.map((v) => Math.max(0, v));
    const css = (px) => px / r + 'px';
    s.left = css(left), s.top = css(top);
    s.width = css(client[0] + 2 * frame), s.height = css(client[1] + 2 * frame + caption);
    form.element.setAttribute('data-state', kStates[form.state] || 'normal');
    s.borderWidth = css(frame);
    s.setProperty('--frame', css(frame));
    form.titleBar.style.height = css(caption);
    form.client = client;
    P.laidOutRatio = r;
    const c = form.clientElement.style;
    c.width = css(client[0]), c.height = css(client[1]);
    form.canvas.style.width = c.width, form.canvas.style.height = c.height;
  }

  function createForm(id, caption, left, top, width, height, border, captionHeight, color, fontPx,
                      textColor, icon) {
    const element = P.el('section', 'window', {'aria-label': caption});
    element.hidden = true;
    // Device pixels at this ratio, to CSS pixels.
    const ratio = P.ratio();
    element.style.font = fontPx / ratio + 'px ' + P.fonts;
    element.style.color = P.css(textColor);
    const bar = P.el('div', 'titlebar');
    // The icon is the window menu's button (page-menu.js); like the close
    // box it takes no focus from the window.
    const iconBox = P.el('button', 'icon-box', {type: 'button', tabindex: '-1', 'aria-label': 'Window menu',
                                               'aria-haspopup': 'menu', 'aria-expanded': 'false'});
    if (icon) iconBox.append(P.el('img', 'icon', {src: 'velmora-32.png', alt: '', width: 16, height: 16}));
    else iconBox.hidden = true;
    iconBox.addEventListener('mousedown', (e) => e.preventDefault());
    bar.append(iconBox);
    const captionElement = P.el('span', 'caption');
    captionElement.textContent = caption;
    const close = P.el('button', 'close-box', {'aria-label': 'Close', tabindex: '-1', type: 'button'});
    // A title bar's box takes no focus from the window.
    close.addEventListener('mousedown', (e) => e.preventDefault());
    close.addEventListener('click', () => P.tell('close_asked', id));
    bar.append(captionElement, close);
    const client = P.el('div', 'client', {tabindex: '-1'});
    client.style.background = P.css(color);
    // The show's picture, named as its window is.
    const canvas = P.el('canvas', 'pixels', {role: 'img', 'aria-label': caption});
    canvas.width = 0, canvas.height = 0;
    client.append(canvas);
    element.append(bar, client);
    // Opaque, and drawn without waiting for the page's next frame: a few
    // dots then cost no style, layout, paint or commit of the page, about
    // half of what a changed canvas costs the page otherwise. What stays is
    // the browser's copy of the whole canvas for each frame shown, so the
    // pixels go on one canvas of the client area's size, never on several.
    // Kept in the browser's memory, not the GPU's (willReadFrequently): the
    // pixels come from the program's memory, and such a canvas takes a put
    // as a copy where one on the GPU takes each as an upload. In WebKit a
    // put of a whole 1280 x 1005 frame, until the canvas held it, took
    // 7.8 ms on the GPU and 0.34 ms so; the others did not change.
    const context = canvas.getContext('2d', {alpha: false, desynchronized: true, willReadFrequently: true});
    // Its stored place and client area in CSS pixels; the frame round the
    // client area is the program's (border and caption), in CSS pixels too.
    const css = {left: left / ratio, top: top / ratio, clientWidth: (width - 2 * border) / ratio,
                 clientHeight: (height - 2 * border - captionHeight) / ratio};
    const form = {id, kind: 'form', element, captionElement, iconBox, titleBar: bar, clientElement: client,
                  canvas, context, ratio, css, border, captionHeight,
                  state: 0, client: [0, 0], tabOrder: [], image: null};
    P.windows.set(id, form);
    iconBox.addEventListener('click', () => P.iconClicked(form));
    element.addEventListener('mousedown', (e) => {
      // A press on the window outside its controls (its title bar, its
      // client area) activates it but leaves the focus where it is.
      if (!e.target.closest('.edit, .button')) e.preventDefault();
      if (P.boxes.length) return;
      element.style.zIndex = ++topmost;  // the window pressed comes to the front
      P.tell('pressed', id);
    });
    element.addEventListener('keydown', (e) => P.keyOnForm(form, e));
    document.getElementById('desktop').append(element);
    layout(form);
  }

  function showForm(id, state) {
    const form = P.windows.get(id);
    if (!form || form.kind !== 'form') return;
    form.element.hidden = state === 1;
    setShowState(id, state);
  }

  function setShowState(id, state) {
    const form = P.windows.get(id);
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
    const form = P.windows.get(id);
    return form && form.kind === 'form' ? form.client : [0, 0];
  }

  // A new page size, or a new device pixel ratio (a zoom, another screen):
  // each window laid out again; the program hears of every new client size
  // and repaints it.
  function pageResized() {
    for (const form of P.windows.values()) {
      if (form.kind !== 'form' || form.state === 1) continue;
      const before = form.client.join();
      layout(form);
      if (form.client.join() !== before) P.tell('resized', form.id);
    }
    watchRatio();
  }

  function ratioChanged() {
    P.laidOutRatio = P.ratio();
    pageResized();
  }

  // The ratio can change without a resize (a window moved to another screen).
  let ratioQuery = null;
  function watchRatio() {
    if (ratioQuery && ratioQuery.matches) return;
    if (ratioQuery) ratioQuery.removeEventListener('change', pageResized);
    ratioQuery = matchMedia('(resolution: ' + P.ratio() + 'dppx)');
    ratioQuery.addEventListener('change', pageResized);
  }
  watchRatio();

  // The count rectangles from ints[at]: left, top, width, height, four ints each.
  function putPixels(id, buffer, pointer, width, height, ints, at, count) {
    const form = P.windows.get(id);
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
    // A single pixel (a dot) is put from an image of its own, one pixel of
    // the same four bytes: on a canvas in the browser's memory that costs
    // less than a put from the whole frame's image or a fillRect (100 dots:
    // 60 us against 82 for the fills in Chromium, 32 against 67 in Firefox,
    // 55 against 66 in WebKit).
    const context = form.context, bytes = form.image.data.data;
    const dot = form.dot || (form.dot = new ImageData(1, 1));
    const one = dot.data;
    const end = Math.min(at + 4 * count, ints.length - 3);
    for (let r = at; r < end; r += 4) {
      const x = ints[r], y = ints[r + 1], w = ints[r + 2], h = ints[r + 3];
      if (w === 1 && h === 1 && x >= 0 && y >= 0 && x < width && y < height) {
        const o = (y * width + x) * 4;
        one[0] = bytes[o], one[1] = bytes[o + 1], one[2] = bytes[o + 2], one[3] = 255;
        context.putImageData(dot, x, y);
      } else {
        context.putImageData(form.image.data, 0, 0, x, y, w, h);
      }
    }
  }

  // While a box is open no window takes input, nor does a disabled one; but
  // a window's close box always works.
  function modality() {
    const modal = P.boxes.length > 0;
    for (const w of P.windows.values()) {
      if (w.kind !== 'form') continue;
      w.clientElement.inert = modal || !!w.disabled;
      w.element.classList.toggle('inactive', modal);
    }
  }

  function focused() {
    const active = document.activeElement;
    for (const w of P.windows.values()) {
      if (w.kind === 'form' && w.clientElement === active) return w.id;
      if (w.kind !== 'form' && w.element === active) return w.id;
    }
    return 0;
  }

  function focus(id) {
    const w = P.windows.get(id);
    if (!w) return;
    (w.kind === 'form' ? w.clientElement : w.element).focus({preventScroll: true});
  }

  function destroy(id) {
    const w = P.windows.get(id);
    if (!w) return;
    if (w.kind === 'form') {
      for (const [other, c] of P.windows) if (c.form === w) P.windows.delete(other);
      P.menuFormGone(w);
    }
    P.hints.leave(w.element);
    w.element.remove();
    P.windows.delete(id);
  }

  window.addEventListener('resize', pageResized);
  // The page as a whole is the program's place on the desktop: when another
  // window takes the focus, the active form is no longer active.
  window.addEventListener('blur', () => P.tell('page_left'));
  window.addEventListener('focus', () => P.tell('page_back'));
  document.addEventListener('fullscreenchange', pageResized);

  Object.assign(P, {ratioChanged, createForm, showForm, setShowState, clientSize, putPixels, modality, focused,
                    focus, destroy});
})(VelmoraPage);
