// The page's controls: entries and buttons as the page's own elements on a
// window's client area, with their texts, hints, enabled state and
// visibility; Tab and Shift+Tab in the window's order.
'use strict';

(function (P) {
  function createControl(id, formId, kind, left, top, width, height, text, hint, wordWrap) {
    const form = P.windows.get(formId);
    if (!form || form.kind !== 'form') return;
    let element, label = null;
    if (kind === 0) {
      element = P.el('input', 'edit', {type: 'text', spellcheck: 'false', autocomplete: 'off'});
      element.value = text;
    } else {
      element = P.el('button', kind === 2 ? 'button help' : 'button', {type: 'button'});
      if (kind === 2) element.append(helpGlyph());
      label = P.el('span', 'label');
      label.textContent = text;
      element.append(label);
      element.addEventListener('click', () => P.tell('clicked', id));
    }
    if (wordWrap) element.classList.add('wrap');
    if (hint) {
      element.setAttribute('aria-label', hint);
      if (label) element.setAttribute('aria-label', text), element.setAttribute('aria-description', hint);
      P.hints.attach(element, hint);
    }
    // Placed in device pixels at the ratio of the form's making, laid out in CSS pixels.
    const s = element.style, r = form.ratio;
    s.left = left / r + 'px', s.top = top / r + 'px', s.width = width / r + 'px', s.height = height / r + 'px';
    form.clientElement.append(element);
    P.windows.set(id, {id, kind: kind === 0 ? 'edit' : 'button', element, label, form});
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
    const form = P.windows.get(formId);
    if (form && form.kind === 'form') form.tabOrder = ids;
  }

  function canFocus(w) {
    return w && !w.element.hidden && !w.element.disabled;
  }

  // Tab and Shift+Tab walk the window's controls in their order, round;
  // the browser's own walk would leave the window.
  function keyOnForm(form, e) {
    if (P.key(e) !== 'Tab' || e.altKey || e.ctrlKey || e.metaKey) return;
    e.preventDefault();
    const order = form.tabOrder.map((id) => P.windows.get(id)).filter(canFocus);
    if (!order.length) return;
    const at = order.findIndex((w) => w.element === document.activeElement);
    let next;
    if (at < 0) next = e.shiftKey ? order.length - 1 : 0;
    else next = (at + (e.shiftKey ? order.length - 1 : 1)) % order.length;
    order[next].element.focus();
  }

  function text(id) {
    const w = P.windows.get(id);
    if (!w) return '';
    if (w.kind === 'form') return w.captionElement.textContent;
    if (w.kind === 'edit') {
      // A one-line entry shows no line break, but gives back what the
      // program set as long as the user has not changed it.
      const set = w.setText;
      return set && w.element.value === set.shown ? set.text : w.element.value;
    }
    return w.label.textContent;
  }

  function setText(id, value) {
    const w = P.windows.get(id);
    if (!w) return;
    if (w.kind === 'form') {
      w.captionElement.textContent = value;
      w.element.setAttribute('aria-label', value);
      w.canvas.setAttribute('aria-label', value);
    } else if (w.kind === 'edit') {
      w.element.value = value;
      w.setText = {text: value, shown: w.element.value};
    } else {
      w.label.textContent = value;
      if (w.element.hasAttribute('aria-description')) w.element.setAttribute('aria-label', value);
    }
  }

  function setVisible(id, visible) {
    const w = P.windows.get(id);
    if (!w) return;
    if (w.kind === 'form') {
      w.element.hidden = !visible || w.state === 1;
      return;
    }
    w.element.hidden = !visible;
    if (!visible) P.hints.leave(w.element);
  }

  function setEnabled(id, enabled) {
    const w = P.windows.get(id);
    if (!w) return;
    if (w.kind === 'form') {
      w.disabled = !enabled;
      P.modality();
    } else {
      w.element.disabled = !enabled;
    }
  }

  Object.assign(P, {createControl, setTabOrder, keyOnForm, text, setText, setVisible, setEnabled});
})(VelmoraPage);
