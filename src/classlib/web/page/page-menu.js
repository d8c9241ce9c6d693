// The window menu and the window's keys: Alt+Space or a click on a window's
// icon opens its menu, which holds "Close" (Alt+F4) with the focus on it:
// Enter or Space chooses, Escape or a press elsewhere leaves. Alt+F4 closes
// the window, where the browser hands the key to the page.
'use strict';

(function (P) {
  let menu = null;  // the open menu: {element, form, item, focusBefore}

  // The window the keys are for: the one holding the focus, else the one in front.
  function keyForm() {
    let front = null;
    for (const w of P.windows.values()) {
      if (w.kind !== 'form' || w.element.hidden) continue;
      if (w.element.contains(document.activeElement)) return w;
      if (!front || (+w.element.style.zIndex || 0) >= (+front.element.style.zIndex || 0)) front = w;
    }
    return front;
  }

  function openMenu(form) {
    closeMenu(false);
    const element = P.el('div', 'window-menu', {role: 'menu', 'aria-label': form.captionElement.textContent});
    const item = P.el('div', 'menu-item', {role: 'menuitem', tabindex: '-1', 'aria-label': 'Close',
                                          'aria-keyshortcuts': 'Alt+F4'});
    const label = P.el('span', 'menu-label');
    label.textContent = 'Close';
    const keys = P.el('span', 'menu-keys', {'aria-hidden': 'true'});
    keys.textContent = 'Alt+F4';
    item.append(label, keys);
    element.append(item);
    // Below the icon, and inside the page.
    const at = form.iconBox.getBoundingClientRect();
    document.body.append(element);
    const [w, h] = P.viewport();
    const r = element.getBoundingClientRect();
    element.style.left = Math.max(0, Math.min(at.left, w - r.width)) + 'px';
    element.style.top = Math.max(0, Math.min(at.bottom, h - r.height)) + 'px';
    menu = {element, form, item, focusBefore: document.activeElement};
    form.iconBox.setAttribute('aria-expanded', 'true');
    item.addEventListener('mousedown', (e) => e.preventDefault());
    item.addEventListener('click', () => choose());
    element.addEventListener('keydown', keyOnMenu);
    item.focus({preventScroll: true});
  }

  function closeMenu(restoreFocus) {
    if (!menu) return;
    const {element, form, focusBefore} = menu;
    menu = null;
    form.iconBox.setAttribute('aria-expanded', 'false');
    element.remove();
    if (restoreFocus && focusBefore && focusBefore.isConnected) focusBefore.focus({preventScroll: true});
  }

  function choose() {
    const form = menu && menu.form;
    closeMenu(true);
    if (form && P.windows.get(form.id) === form) P.tell('close_asked', form.id);
  }

  function keyOnMenu(e) {
    const key = P.key(e);
    if (key === 'Enter' || key === ' ') {
      e.preventDefault();
      choose();
    } else if (key === 'Escape' || (e.altKey && key === ' ')) {
      e.preventDefault();
      e.stopPropagation();
      closeMenu(true);
    } else if (key === 'Tab' || key.startsWith('Arrow')) {
      e.preventDefault();  // the one item keeps the focus
    }
  }

  // The window keys, wherever the focus is on the page.
  document.addEventListener('keydown', (e) => {
    if (!e.altKey || e.ctrlKey || e.metaKey || menu) return;
    const key = P.key(e);
    if (key === 'F4') {
      e.preventDefault();
      // With a box open the key goes to the box, as a desktop gives it the focus.
      if (P.boxes.length) return P.keyOnTopBox('Escape');
      const form = keyForm();
      if (form) P.tell('close_asked', form.id);
    } else if (key === ' ' || e.code === 'Space') {
      e.preventDefault();
      if (P.boxes.length) return;
      const form = keyForm();
      if (form) openMenu(form);
    }
  });
  document.addEventListener('mousedown', (e) => {
    if (menu && !menu.element.contains(e.target) && !menu.form.iconBox.contains(e.target)) closeMenu(false);
  }, true);
  window.addEventListener('blur', () => closeMenu(false));

  // A click on a window's icon opens its menu, a second one closes it.
  function iconClicked(form) {
    if (menu && menu.form === form) return closeMenu(true);
    if (!P.boxes.length) openMenu(form);
  }

  function formGone(form) {
    if (menu && menu.form === form) closeMenu(false);
  }

  Object.assign(P, {iconClicked, closeWindowMenu: () => closeMenu(false), menuFormGone: formGone});
})(VelmoraPage);
