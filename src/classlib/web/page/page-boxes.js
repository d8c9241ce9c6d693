// The page's modal boxes: a dialog in the page's middle with its caption,
// text, icon and buttons; Enter or Space press the focused button, Escape
// closes; while one is open no window takes input but its close box.
'use strict';

(function (P) {
  // The seam's box buttons and icons, in its order.
  const kBoxButtons = [['OK'], ['OK', 'Cancel'], ['Yes', 'No'], ['Yes', 'No', 'Cancel']];
  const kBoxResults = {OK: 0, Cancel: 1, Yes: 2, No: 3};
  const kBoxIcons = [null, 'Error', 'Question', 'Warning', 'Information'];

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
                    'text-anchor="middle" font-family=\'' + P.fonts + '\' fill="' +
                    (kind === 'Warning' ? '#000' : '#fff') + '">' + letter + '</text>';
    return svg;
  }

  function openBox(id, caption, message, icon, buttons) {
    P.hints.clear();
    P.closeWindowMenu();
    const box = P.el('dialog', 'box', {role: 'alertdialog', 'aria-modal': 'true',
                                     'aria-labelledby': 'box-caption-' + id,
                                     'aria-describedby': 'box-text-' + id});
    const captionElement = P.el('div', 'box-caption', {id: 'box-caption-' + id});
    captionElement.textContent = caption;
    const body = P.el('div', 'box-body');
    const iconName = kBoxIcons[icon] || null;
    if (iconName) {
      const i = P.el('div', 'box-icon', {role: 'img', 'aria-label': iconName});
      i.append(iconName === 'Error' ? stopSign() : otherIcon(iconName));
      body.append(i);
    }
    const textElement = P.el('div', 'box-text', {id: 'box-text-' + id});
    textElement.textContent = message;
    body.append(textElement);
    const row = P.el('div', 'box-buttons');
    const names = kBoxButtons[buttons] || kBoxButtons[0];
    const entry = {id, element: box, buttons: [], names};
    for (const name of names) {
      const b = P.el('button', 'button', {type: 'button'});
      b.textContent = name;
      b.addEventListener('click', () => closeBox(entry, kBoxResults[name]));
      row.append(b);
      entry.buttons.push(b);
    }
    box.append(captionElement, body, row);
    box.addEventListener('keydown', (e) => keyOnBox(entry, e));
    document.body.append(box);
    P.boxes.push(entry);
    P.modality();
    // Not showModal(): that would make the windows' close P.boxes inert too,
    // and a window can always be closed. The page keeps the rest inert itself.
    box.show();
    entry.buttons[0].focus();
  }

  function keyOnBox(entry, e) {
    const key = P.key(e);
    if (key === 'Escape') {
      e.preventDefault();
      // Escape means Cancel, or OK where OK is the only way out.
      if (entry.names.includes('Cancel')) closeBox(entry, kBoxResults.Cancel);
      else if (entry.names.length === 1) closeBox(entry, kBoxResults.OK);
    } else if (key === 'Tab') {
      e.preventDefault();
      const at = entry.buttons.indexOf(document.activeElement);
      const n = entry.buttons.length;
      entry.buttons[(at + (e.shiftKey ? n - 1 : 1) + n) % n].focus();
    }
  }

  function closeBox(entry, result) {
    const at = P.boxes.indexOf(entry);
    if (at < 0) return;
    P.boxes.splice(at, 1);
    entry.element.close();
    entry.element.remove();
    P.modality();
    if (P.boxes.length) P.boxes[P.boxes.length - 1].buttons[0].focus();
    P.tell('box_closed', entry.id, result);
    if (!P.boxes.length) P.boxesClosed();
  }

  // A press outside the open box leaves the focus in the box.
  document.addEventListener('mousedown', (e) => {
    if (!P.boxes.length) return;
    const top = P.boxes[P.boxes.length - 1];
    if (!top.element.contains(e.target)) e.preventDefault();
  }, true);

  // A key for the box in front, as if pressed on it (Alt+F4 there).
  function keyOnTopBox(key) {
    if (P.boxes.length) keyOnBox(P.boxes[P.boxes.length - 1], {key, preventDefault() {}});
  }

  function closeAllBoxes() {
    for (const b of P.boxes.splice(0)) b.element.remove();
    P.modality();
  }

  Object.assign(P, {openBox, closeAllBoxes, keyOnTopBox});
})(VelmoraPage);
